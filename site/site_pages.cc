#include "site/site_pages.h"

#include <string>

#include "site/passport_service.h"
#include "site/site_server.h"

namespace site {
namespace {

// A value placed inside a <script>: JSON text that cannot close the element.
std::string ScriptValue(const std::string& value) {
  std::string text = nlohmann::json(value).dump();
  std::string out;
  for (char c : text) {
    if (c == '<')
      out += "\\u003c";
    else
      out += c;
  }
  return out;
}

HttpReply Page(const std::string& title, const std::string& body, int status = 200) {
  HttpReply reply;
  reply.status = status;
  reply.content_type = "text/html; charset=utf-8";
  reply.body = "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>" + title +
               "</title><style>body{font-family:sans-serif;margin:24px;color:#333}"
               "button{padding:6px 18px;margin:4px}</style></head><body>" +
               body + "</body></html>";
  return reply;
}

HttpReply Expired() {
  return Page("已失效", "<p>页面已失效，请关闭后重试。</p>", 404);
}

}  // namespace

void SitePages::RegisterRoutes(SiteServer* server) {
  server->AddRoute("GET", "/page/captcha", Access::kPublic,
                   [this](const HttpRequest& r, Respond respond) { Captcha(r, std::move(respond)); });
  server->AddRoute("GET", "/page/verify", Access::kPublic,
                   [this](const HttpRequest& r, Respond respond) { Verify(r, std::move(respond)); });
  auto plain = [server](const char* path, std::string title, std::string body) {
    server->AddRoute("GET", path, Access::kPublic,
                     [title, body](const HttpRequest&, Respond respond) { respond(Page(title, body)); });
  };
  plain("/page/register", "注册", "<h2>注册账号</h2><p>本地站点只提供演示账号，测试账号由管理接口创建。</p>");
  plain("/page/reset-password", "找回密码", "<h2>找回密码</h2><p>请联系管理员重置密码。</p>");
  plain("/page/verify-done", "验证完成", "<p>验证完成。</p>");
  plain("/page/lucky-gift", "幸运礼物",
        "<h2>幸运礼物</h2><p>送出幸运礼物，有机会获得更多奖励。</p>"
        "<button id=\"close\">关闭</button><script>"
        "function post(m){if(window.kessamo_lucky_gift)kessamo_lucky_gift.postMessage("
        "JSON.stringify({method:m,data:'{}'}));}"
        "post('live_ui_half.pageFinished');"
        "document.getElementById('close').onclick=function(){post('live_location_half.closeWindow');};"
        "</script>");
  plain("/page/battle", "大乱斗",
        "<h2>大乱斗</h2><p>报名参加本赛季大乱斗。</p><button id=\"close\">关闭</button><script>"
        "function post(m){if(window.kessamo_tarkami)kessamo_tarkami.postMessage("
        "JSON.stringify({method:m,data:'{}'}));}"
        "post('live_ui_half.pageFinished');"
        "document.getElementById('close').onclick=function(){post('live_location_half.closeWindow');};"
        "</script>");
}

void SitePages::Captcha(const HttpRequest& request, Respond respond) {
  auto challenge = request.query.find("challenge");
  std::string validate, seccode, image_code;
  if (challenge == request.query.end() ||
      !passport_->CaptchaAnswer(challenge->second, &validate, &seccode, &image_code)) {
    return respond(Expired());
  }
  std::string body =
      "<h2>安全验证</h2><p>请点击按钮完成验证，或输入图中字符：<b id=\"code\"></b></p>"
      "<button id=\"verify\">点击验证</button><br><input id=\"image\" size=\"8\">"
      "<button id=\"submit\">提交</button><button id=\"close\">关闭</button><script>"
      "var challenge=" + ScriptValue(challenge->second) + ",validate=" + ScriptValue(validate) +
      ",seccode=" + ScriptValue(seccode) + ",code=" + ScriptValue(image_code) + ";"
      "document.getElementById('code').textContent=code;"
      "function post(m,d){if(window.kessamo_geetest)kessamo_geetest.postMessage("
      "JSON.stringify({method:m,data:JSON.stringify(d)}));}"
      "document.getElementById('verify').onclick=function(){post('secure.captcha',"
      "{challenge:challenge,validate:validate,seccode:seccode});};"
      "document.getElementById('submit').onclick=function(){post('secure.imageCaptcha',"
      "{captcha:document.getElementById('image').value});};"
      "document.getElementById('close').onclick=function(){post('secure.closeCaptcha',{});};"
      "</script>";
  respond(Page("安全验证", body));
}

void SitePages::Verify(const HttpRequest& request, Respond respond) {
  auto ticket = request.query.find("ticket");
  std::string target_url, callback_id;
  if (ticket == request.query.end() || !passport_->VerifyPageData(ticket->second, &target_url, &callback_id))
    return respond(Expired());
  std::string body =
      "<h2>登录验证</h2><p>检测到新的登录环境，请确认是本人操作。</p>"
      "<button id=\"confirm\">确认登录</button><script>"
      "var info={ticket:" + ScriptValue(ticket->second) + ",target_url:" + ScriptValue(target_url) +
      ",callbackId:" + ScriptValue(callback_id) + "};"
      "document.getElementById('confirm').onclick=function(){"
      "if(window.tarkapp)tarkapp.validateLogin(JSON.stringify(info));};"
      "window.SecondaryVerifyAccessTokenCompleted=function(){if(window.tarkapp)tarkapp.closeBrowser();};"
      "</script>";
  respond(Page("登录验证", body));
}

}  // namespace site
