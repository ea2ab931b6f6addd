// "beauty_filter": skin smoothing for a camera. "blur_level" (0 … 100)
// smooths skin-coloured areas with an edge-preserving blur, "lighten_level"
// (0 … 100) brightens, and "color_filter" (1 … 8, 0 none) tints the picture.
#include <graphics/graphics.h>
#include <graphics/vec4.h>
#include <obs-module.h>

#include <algorithm>

#include "obs/plugins/plugin_registry.h"

namespace orvelle_sources {
namespace {

// SkinWeight measures how far a colour's chroma lies from a fixed skin tone: full weight within
// 0.06, none beyond 0.14. The blur takes 7x7 samples two texels apart, so it reaches six texels
// each way; a squared colour difference of 0.1 cuts a sample's weight to about 0.02, which keeps
// edges sharp. Lightening goes at most 30% of the way to white, so 0.5 becomes 0.65. Alpha passes
// through unchanged. The uniform names must match the strings VideoRender looks up.
constexpr char kEffect[] = R"(
uniform float4x4 ViewProj;
uniform texture2d image;
uniform float2 texel;
uniform float smoothing;
uniform float lighten;
uniform float4 tint;

sampler_state def_sampler {
  Filter = Linear;
  AddressU = Clamp;
  AddressV = Clamp;
};

struct VertData {
  float4 pos : POSITION;
  float2 uv : TEXCOORD0;
};

VertData VSDefault(VertData v_in) {
  VertData vert_out;
  vert_out.pos = mul(float4(v_in.pos.xyz, 1.0), ViewProj);
  vert_out.uv = v_in.uv;
  return vert_out;
}

float SkinWeight(float3 c) {
  float y = dot(c, float3(0.299, 0.587, 0.114));
  float cb = (c.b - y) * 0.564 + 0.5;
  float cr = (c.r - y) * 0.713 + 0.5;
  float d = distance(float2(cb, cr), float2(0.44, 0.6));
  return 1.0 - smoothstep(0.06, 0.14, d);
}

float4 PSBeauty(VertData v_in) : TARGET {
  float4 center = image.Sample(def_sampler, v_in.uv);
  float3 sum = center.rgb;
  float weights = 1.0;
  for (int x = -3; x <= 3; x++) {
    for (int y = -3; y <= 3; y++) {
      float2 offset = float2(float(x), float(y)) * texel * 2.0;
      float3 s = image.Sample(def_sampler, v_in.uv + offset).rgb;
      float3 diff = s - center.rgb;
      float w = exp(-dot(diff, diff) * 40.0 - float(x * x + y * y) / 8.0);
      sum += s * w;
      weights += w;
    }
  }
  float3 c = lerp(center.rgb, sum / weights, smoothing * SkinWeight(center.rgb));
  c = c + (float3(1.0, 1.0, 1.0) - c) * lighten * 0.3;
  c = lerp(c, c * tint.rgb, tint.a);
  return float4(c, center.a);
}

technique Draw {
  pass {
    vertex_shader = VSDefault(v_in);
    pixel_shader = PSBeauty(v_in);
  }
}
)";

// Multipliers of the eight colour filters, warm to cool.
constexpr float kTints[8][3] = {
    {1.08f, 1.00f, 0.90f}, {1.10f, 0.95f, 0.95f}, {0.95f, 1.02f, 1.10f}, {1.05f, 1.05f, 0.85f},
    {0.92f, 1.08f, 0.95f}, {1.06f, 0.96f, 1.06f}, {0.90f, 0.95f, 1.12f}, {1.00f, 0.92f, 0.88f},
};

// smoothing and lighten are held as 0 to 1, the scale the shader expects; tint is 0 for none,
// otherwise a row of kTints counted from 1.
struct BeautyFilter {
  obs_source_t *context = nullptr;
  gs_effect_t *effect = nullptr;
  float smoothing = 0.f;
  float lighten = 0.f;
  int tint = 0;
};

void Update(void *data, obs_data_t *settings) {
  auto *filter = static_cast<BeautyFilter *>(data);
  // A stored 50 becomes 0.5, and 250 is held at 1.
  filter->smoothing = std::clamp(static_cast<float>(obs_data_get_int(settings, "blur_level")) / 100.f, 0.f, 1.f);
  filter->lighten = std::clamp(static_cast<float>(obs_data_get_int(settings, "lighten_level")) / 100.f, 0.f, 1.f);
  // The clamp keeps VideoRender's index tint - 1 inside the eight rows of kTints.
  filter->tint = std::clamp(static_cast<int>(obs_data_get_int(settings, "color_filter")), 0, 8);
}

void *Create(obs_data_t *settings, obs_source_t *context) {
  auto *filter = new BeautyFilter{context};
  char *errors = nullptr;
  // Effects may be created and destroyed only while the graphics context is held.
  obs_enter_graphics();
  filter->effect = gs_effect_create(kEffect, "beauty_filter.effect", &errors);
  obs_leave_graphics();
  // A failed compile still returns a filter; VideoRender then passes the picture through
  // unchanged.
  if (!filter->effect)
    blog(LOG_WARNING, "'%s': beauty effect failed to compile: %s", obs_source_get_name(context),
         errors ? errors : "(no message)");
  bfree(errors);
  // Applies the saved settings now, so the first frame already uses them.
  Update(filter, settings);
  return filter;
}

void Destroy(void *data) {
  auto *filter = static_cast<BeautyFilter *>(data);
  // The effect goes first, while the struct that holds its pointer still exists.
  obs_enter_graphics();
  gs_effect_destroy(filter->effect);
  obs_leave_graphics();
  delete filter;
}

void VideoRender(void *data, gs_effect_t *) {
  auto *filter = static_cast<BeautyFilter *>(data);
  obs_source_t *target = obs_filter_get_target(filter->context);
  const uint32_t width = target ? obs_source_get_base_width(target) : 0;
  const uint32_t height = target ? obs_source_get_base_height(target) : 0;
  // Comparing with exactly 0 works because a stored 0 divides to exactly 0.
  const bool idle = filter->smoothing == 0.f && filter->lighten == 0.f && filter->tint == 0;
  if (!filter->effect || idle || width == 0 || height == 0) {
    // Hands the target's picture on unfiltered; returning without this call would draw nothing.
    obs_source_skip_video_filter(filter->context);
    return;
  }
  // The end call below belongs to a begin that succeeded, so a refusal leaves here.
  if (!obs_source_process_filter_begin(filter->context, GS_RGBA, OBS_ALLOW_DIRECT_RENDERING))
    return;
  vec2 texel;
  // Size of one pixel in texture coordinates, 1/1920 for a 1920 wide target. The zero check above
  // keeps the division valid.
  vec2_set(&texel, 1.f / width, 1.f / height);
  vec4 tint;
  if (filter->tint > 0) {
    const float *t = kTints[filter->tint - 1];
    vec4_set(&tint, t[0], t[1], t[2], 1.f);
  } else {
    // Alpha 0 makes the shader's last lerp return the colour untinted.
    vec4_set(&tint, 1.f, 1.f, 1.f, 0.f);
  }
  // The parameters have to be set before the end call, which draws with them.
  gs_effect_set_vec2(gs_effect_get_param_by_name(filter->effect, "texel"), &texel);
  gs_effect_set_float(gs_effect_get_param_by_name(filter->effect, "smoothing"), filter->smoothing);
  gs_effect_set_float(gs_effect_get_param_by_name(filter->effect, "lighten"), filter->lighten);
  gs_effect_set_vec4(gs_effect_get_param_by_name(filter->effect, "tint"), &tint);
  // Width and height of 0 mean the target's own size.
  obs_source_process_filter_end(filter->context, filter->effect, 0, 0);
}

// The keys and ranges mirror Update. No defaults are registered, so a new filter reads 0 for all
// three and stays idle.
obs_properties_t *GetProperties(void *) {
  obs_properties_t *props = obs_properties_create();
  obs_properties_add_int_slider(props, "blur_level", "Smoothing", 0, 100, 1);
  obs_properties_add_int_slider(props, "lighten_level", "Lighten", 0, 100, 1);
  obs_properties_add_int_slider(props, "color_filter", "Colour filter", 0, 8, 1);
  return props;
}

}  // namespace

void RegisterBeautyFilter() {
  static obs_source_info info = [] {
    obs_source_info i{};
    i.id = "beauty_filter";
    i.type = OBS_SOURCE_TYPE_FILTER;
    i.output_flags = OBS_SOURCE_VIDEO;
    i.get_name = [](void *) -> const char * { return "Beauty"; };
    i.create = Create;
    i.destroy = Destroy;
    i.update = Update;
    i.get_properties = GetProperties;
    i.video_render = VideoRender;
    return i;
  }();
  obs_register_source(&info);
}

}  // namespace orvelle_sources
