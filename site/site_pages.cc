/*
 * Serves small HTML pages and records the visits to them. RegisterRoutes puts the pages behind
 * AddPage, which notes the request in a short in-memory list before the page's handler answers; a
 * loopback route returns that list as JSON. Fixed pages are built from a title and a body, while
 * others take query values, which are escaped for script or checked as hex digits before they
 * enter the markup. Page scripts talk to the embedding client through bridge objects on window and
 * skip the call when the object is missing.
 */
#include "site/site_pages.h"

#include <string>
#include <vector>

#include "site/crypto_util.h"
#include "site/passport_service.h"
#include "site/site_context.h"
#include "site/site_server.h"
#include "site/site_store.h"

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

// Title and body go in as raw HTML with no escaping, so callers must pass fixed markup or values
// they have already checked or escaped.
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

// The answer when a captcha challenge or a verification ticket is absent from the query or not
// accepted by the passport service.
HttpReply Expired() {
  return Page("已失效", "<p>页面已失效，请关闭后重试。</p>", 404);
}

// Upper bound of the visit list; Remember drops the oldest entry beyond it.
constexpr size_t kRememberedRequests = 100;

// The value of cookie |name| in a Cookie header, or empty.
std::string CookieValue(const std::string& header, const std::string& name) {
  // Walks the pairs between semicolons and strips leading spaces: in "a=1; b=2" the second pair is
  // cut as " b=2" and compared as "b=2". The comparison includes the '=', so a longer name that
  // starts with |name| does not match. The first match wins.
  size_t at = 0;
  while (at < header.size()) {
    size_t end = header.find(';', at);
    if (end == std::string::npos)
      end = header.size();
    std::string pair = header.substr(at, end - at);
    const size_t first = pair.find_first_not_of(' ');
    pair = first == std::string::npos ? "" : pair.substr(first);
    if (pair.compare(0, name.size() + 1, name + "=") == 0)
      return pair.substr(name.size() + 1);
    at = end + 1;
  }
  return std::string();
}

// Six hexadecimal digits of pc_ui's colour, or white.
std::string PageColour(const std::string& pc_ui) {
  // Splits at the commas and takes the third field, so "a,b,12ab34" gives "12ab34". The text after
  // the last comma is added once the loop ends; an empty |pc_ui| therefore makes one empty part
  // and falls back to white.
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t comma = pc_ui.find(','); comma != std::string::npos; comma = pc_ui.find(',', start)) {
    parts.push_back(pc_ui.substr(start, comma - start));
    start = comma + 1;
  }
  parts.push_back(pc_ui.substr(start));
  if (parts.size() < 3 || parts[2].size() != 6 ||
      parts[2].find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return "ffffff";
  return parts[2];
}

// Six hexadecimal digits, or |fallback|.
std::string HexColour(const std::map<std::string, std::string>& query, const std::string& key,
                      const std::string& fallback) {
  auto value = query.find(key);
  // Both length and alphabet are checked, because the result is pasted into a style sheet or a
  // script string behind a '#'.
  if (value == query.end() || value->second.size() != 6 ||
      value->second.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return fallback;
  return value->second;
}

}  // namespace

// Wraps |handler| in a public GET route. The visit is recorded first, so a request that ends in an
// error page is listed too. The stored closure holds |this|, so the SitePages object must live as
// long as the server can call its routes.
void SitePages::AddPage(SiteServer* server, const std::string& path, RouteHandler handler) {
  server->AddRoute("GET", path, Access::kPublic, [this, handler](const HttpRequest& r, Respond respond) {
    Remember(r);
    handler(r, std::move(respond));
  });
}

// Ties the visit to an account through the session cookie. The cookie's token is looked up by its
// digest, and a missing, unknown or expired session leaves uid at 0. This affects the record
// alone; the page is served either way.
void SitePages::Remember(const HttpRequest& request) {
  PageRequest entry;
  entry.path = request.path;
  const std::string session = CookieValue(request.Header("cookie"), "orvelle_session");
  if (!session.empty()) {
    auto record = context_->store->FindSessionByAccess(TokenDigest(session));
    if (record && record->access_expires > NowSeconds())
      entry.uid = record->uid;
  }
  // The cookie probe page requests this path with what its script could read in |seen|.
  if (request.path == "/page/test/cookie-report") {
    auto seen = request.query.find("seen");
    entry.cookie_seen = seen == request.query.end() ? "" : seen->second;
  }
  // One entry is added per call, so removing one is enough to hold the bound.
  requests_.push_back(entry);
  if (requests_.size() > kRememberedRequests)
    requests_.pop_front();
}

// Lists the visits oldest first. Reading does not clear them, so a caller that wants new visits
// has to compare with an earlier answer.
void SitePages::PageRequests(const HttpRequest&, Respond respond) {
  nlohmann::json list = nlohmann::json::array();
  for (const PageRequest& entry : requests_)
    list.push_back({{"path", entry.path}, {"uid", entry.uid}, {"cookie_seen", entry.cookie_seen}});
  respond(HttpReply::Ok({{"requests", list}}));
}

// Takes the background from the third field of |pc_ui|. The script posts pageFinished once the
// page has loaded and closeWindow when the button is pressed; in both messages the data is the
// string '{}', not an object.
void SitePages::Activity(const HttpRequest& request, Respond respond) {
  auto pc_ui = request.query.find("pc_ui");
  const std::string colour = PageColour(pc_ui == request.query.end() ? "" : pc_ui->second);
  respond(Page("赛季活动",
               "<style>body{background:#" + colour + ";margin:0;padding:16px}</style>"
               "<h2>赛季活动</h2><p>本周开播满三天，领取限定头像框。</p>"
               "<button id=\"close\">关闭</button><script>"
               "function post(m){if(window.tarkInject)tarkInject.postMessage("
               "JSON.stringify({method:m,data:'{}'}));}"
               "window.addEventListener('load',function(){post('live_ui_half.pageFinished');});"
               "document.getElementById('close').onclick=function(){post('live_location_half.closeWindow');};"
               "</script>"));
}

// A plain area of one colour that changes on a mouse press, green to red unless the query gives
// other six-digit values. A malformed value falls back to its default without an error.
void SitePages::ColourPage(const HttpRequest& request, Respond respond) {
  const std::string colour = HexColour(request.query, "colour", "00ff00");
  const std::string clicked = HexColour(request.query, "clicked", "ff0000");
  respond(Page("颜色", "<style>html,body{margin:0;height:100%;background:#" + colour +
                          "}</style><script>document.addEventListener('mousedown',function(){"
                          "document.body.style.background='#" + clicked + "';});</script>"));
}

// Page paths go through AddPage or the |plain| helper, which calls it.
void SitePages::RegisterRoutes(SiteServer* server) {
  AddPage(server, "/page/captcha", [this](const HttpRequest& r, Respond respond) { Captcha(r, std::move(respond)); });
  AddPage(server, "/page/verify", [this](const HttpRequest& r, Respond respond) { Verify(r, std::move(respond)); });
  AddPage(server, "/page/test/colour",
          [this](const HttpRequest& r, Respond respond) { ColourPage(r, std::move(respond)); });
  AddPage(server, "/page/activity",
          [this](const HttpRequest& r, Respond respond) { Activity(r, std::move(respond)); });
  // Registered on the server directly, so that reading the list does not add an entry to it.
  server->AddRoute("GET", "/admin/page-requests", Access::kLoopback,
                   [this](const HttpRequest& r, Respond respond) { PageRequests(r, std::move(respond)); });
  // For pages with fixed content. Title and body are captured by value because the handler runs
  // long after this function has returned.
  auto plain = [this, server](const char* path, std::string title, std::string body, int status = 200) {
    AddPage(server, path, [title, body, status](const HttpRequest&, Respond respond) {
      respond(Page(title, body, status));
    });
  };
  // The account pages a sign-in verification ends on.
  // The password result page leads to the login page, which asks the
  // client to log in again.
  plain("/account/mobile/security/setpassword/phone/result", "密码已修改",
        "<p>密码修改成功。</p><a id=\"relogin\" href=\"/login\" style=\"position:absolute;left:20px;top:120px;"
        "width:320px;height:160px;display:block\">重新登录</a>");
  plain("/login", "登录", "<p>请在客户端重新登录。</p>");
  // Pages that tests of the embedded browser load.
  plain("/page/test/missing", "不存在", "<p>页面不存在。</p>", 404);
  plain("/page/test/inner", "内页", "<p>inner</p>");
  // A browser-source page that asks the engine for its state: blue without
  // the obsstudio object, red while not streaming, green while streaming.
  plain("/page/test/obsstudio", "obsstudio",
        "<style>html,body{margin:0;height:100%;background:#0000ff}</style><script>"
        "function ask(){if(!window.obsstudio)return;obsstudio.getStatus(function(s){"
        "document.body.style.background=s.streaming?'#00ff00':'#ff0000';});}"
        "ask();setInterval(ask,300);</script>");
  plain("/page/test/frame", "外页", "<p>outer</p><iframe src=\"/page/test/inner\"></iframe>");
  // Asks for a new window in two ways on load: window.open and a click on a link with target
  // _blank.
  plain("/page/test/popup", "弹窗",
        "<a id=\"blank\" href=\"/page/test/inner\" target=\"_blank\">new</a><script>"
        "window.addEventListener('load',function(){window.open('/page/test/inner');"
        "document.getElementById('blank').click();});</script>");
  // Sends document.cookie to the report page as the address of an image. The request itself does
  // the work, as Remember stores |seen|; the reply need not be an image. Cookies marked HttpOnly
  // do not appear in document.cookie and so are not reported.
  plain("/page/test/cookie-probe", "探针",
        "<script>var i=new Image();i.src='/page/test/cookie-report?seen='+encodeURIComponent(document.cookie);"
        "</script>");
  plain("/page/test/cookie-report", "报告", "");
  // Function f stores its arguments in window.__args for a later look. An ArrayBuffer becomes text
  // there: the bytes 1, 2 and 3 are kept as "bytes:1,2,3". Other values stay as they are.
  plain("/page/test/bridge", "桥",
        "<input id=\"text\"><input id=\"other\"><button id=\"button\">b</button><script>"
        "function f(){window.__args=Array.prototype.map.call(arguments,function(a){"
        "return a instanceof ArrayBuffer?'bytes:'+Array.prototype.join.call(new Uint8Array(a),','):a;});}"
        "window.addEventListener('load',function(){if(window.tarkInject)tarkInject.postMessage("
        "JSON.stringify({method:'live_ui_half.pageFinished',data:{}}));});</script>");
  // The title element stays empty and the script sets the title from the query, so the change
  // happens while the page runs.
  AddPage(server, "/page/test/title", [](const HttpRequest& r, Respond respond) {
    auto title = r.query.find("title");
    respond(Page("", "<script>document.title=" + ScriptValue(title == r.query.end() ? "" : title->second) +
                         ";</script>"));
  });
  plain("/page/register", "注册", "<h2>注册账号</h2><p>本地站点只提供演示账号，测试账号由管理接口创建。</p>");
  plain("/page/reset-password", "找回密码", "<h2>找回密码</h2><p>请联系管理员重置密码。</p>");
  // The end of a sign-in verification: the client's frame closes.
  plain("/page/verify-done", "验证完成",
        "<p>验证完成。</p><script>if(window.tarkapp)tarkapp.closeBrowser();</script>");
  // Uses a bridge object of its own, kessamo_lucky_gift, and posts pageFinished as soon as the
  // script runs, without waiting for the load event.
  plain("/page/lucky-gift", "幸运礼物",
        "<h2>幸运礼物</h2><p>送出幸运礼物，有机会获得更多奖励。</p>"
        "<button id=\"close\">关闭</button><script>"
        "function post(m){if(window.kessamo_lucky_gift)kessamo_lucky_gift.postMessage("
        "JSON.stringify({method:m,data:'{}'}));}"
        "post('live_ui_half.pageFinished');"
        "document.getElementById('close').onclick=function(){post('live_location_half.closeWindow');};"
        "</script>");
  // Same bridge object as the lucky gift page, but it posts nothing until the button is pressed.
  plain("/page/lucky-gift/award", "幸运大奖",
        "<h2>恭喜爆出幸运大奖</h2><button id=\"close\">关闭</button><script>"
        "function post(m){if(window.kessamo_lucky_gift)kessamo_lucky_gift.postMessage("
        "JSON.stringify({method:m,data:'{}'}));}"
        "document.getElementById('close').onclick=function(){post('live_location_half.closeWindow');};"
        "</script>");
  plain("/p/html/live-app-battle/a-anchor.html", "大乱斗主播", "<h2>大乱斗主播</h2><p>这位主播的本场大乱斗。</p>");
  // The same messages again, through kessamo_tarkami.
  plain("/page/battle", "大乱斗",
        "<h2>大乱斗</h2><p>报名参加本赛季大乱斗。</p><button id=\"close\">关闭</button><script>"
        "function post(m){if(window.kessamo_tarkami)kessamo_tarkami.postMessage("
        "JSON.stringify({method:m,data:'{}'}));}"
        "post('live_ui_half.pageFinished');"
        "document.getElementById('close').onclick=function(){post('live_location_half.closeWindow');};"
        "</script>");
}

// Builds the page around the results that the passport service holds for the challenge. The script
// asks the client for its supported methods with callback id 1 and shows the buttons once the
// reply to that id lists secure.captcha; without a bridge they stay hidden. One button posts the
// challenge with its validate and seccode values, another posts what the user typed for the
// displayed code. The page does not compare the typed text itself.
void SitePages::Captcha(const HttpRequest& request, Respond respond) {
  auto challenge = request.query.find("challenge");
  std::string validate, seccode, image_code;
  // The lookup of the key comes first: CaptchaAnswer may be called only with a challenge that is
  // present.
  if (challenge == request.query.end() ||
      !passport_->CaptchaAnswer(challenge->second, &validate, &seccode, &image_code)) {
    return respond(Expired());
  }
  // The frame is 300 x 282: the buttons sit at fixed places in it. They
  // show only once the client says it takes captcha results.
  std::string body =
      "<style>body{margin:0}#ui{display:none}#verify{position:absolute;left:20px;top:44px;width:260px;"
      "height:128px;margin:0}#code{position:absolute;left:20px;top:184px}#image{position:absolute;left:80px;"
      "top:180px;width:90px;height:24px;margin:0}#submit{position:absolute;left:190px;top:178px;width:90px;"
      "height:30px;margin:0}#close{position:absolute;left:20px;"
      "top:230px;width:260px;height:40px;margin:0}</style>"
      "<p style=\"margin:12px 20px\">请完成安全验证。</p><div id=\"ui\">"
      "<button id=\"verify\">点击验证</button><b id=\"code\"></b>"
      "<input id=\"image\"><button id=\"submit\">提交</button>"
      "<button id=\"close\">关闭</button></div><script>"
      "var challenge=" + ScriptValue(challenge->second) + ",validate=" + ScriptValue(validate) +
      ",seccode=" + ScriptValue(seccode) + ",code=" + ScriptValue(image_code) + ";"
      "document.getElementById('code').textContent=code;"
      "function post(m,d){if(window.tarkInject)tarkInject.postMessage(JSON.stringify({method:m,data:d}));}"
      "if(window.tarkInject){tarkInject.tarkCallbackReceived=function(id,list){"
      "if(id===1&&JSON.parse(list).indexOf('secure.captcha')>=0)"
      "document.getElementById('ui').style.display='block';};}"
      "post('global.getAllSupport',{callbackId:1});"
      "document.getElementById('verify').onclick=function(){post('secure.captcha',"
      "{challenge:challenge,validate:validate,seccode:seccode});};"
      "document.getElementById('submit').onclick=function(){post('secure.imageCaptcha',"
      "{captcha:document.getElementById('image').value});};"
      "document.getElementById('close').onclick=function(){post('secure.closeCaptcha',{});};"
      "</script>";
  respond(Page("安全验证", body));
}

// Looks up the ticket's target and callback id and gives them back to the client, with the ticket,
// as one JSON string when the user confirms. The page then waits:
// SecondaryVerifyAccessTokenCompleted is defined for the client to call, and closes the browser.
// The other link leads to the password result page instead.
void SitePages::Verify(const HttpRequest& request, Respond respond) {
  auto ticket = request.query.find("ticket");
  std::string target_url, callback_id;
  if (ticket == request.query.end() || !passport_->VerifyPageData(ticket->second, &target_url, &callback_id))
    return respond(Expired());
  // The three values land inside script text, hence ScriptValue for each.
  std::string body =
      "<style>#confirm{position:absolute;left:20px;top:120px;width:320px;height:160px;margin:0}</style>"
      "<h2>登录验证</h2><p>检测到新的登录环境，请确认是本人操作。</p>"
      "<button id=\"confirm\">确认登录</button>"
      "<a id=\"setpassword\" href=\"/account/mobile/security/setpassword/phone/result\" "
      "style=\"position:absolute;left:20px;top:300px;width:320px;height:120px;display:block\">修改密码</a><script>"
      "var info={ticket:" + ScriptValue(ticket->second) + ",target_url:" + ScriptValue(target_url) +
      ",callbackId:" + ScriptValue(callback_id) + "};"
      "document.getElementById('confirm').onclick=function(){"
      "if(window.tarkapp)tarkapp.validateLogin(JSON.stringify(info));};"
      "window.SecondaryVerifyAccessTokenCompleted=function(){if(window.tarkapp)tarkapp.closeBrowser();};"
      "</script>";
  respond(Page("登录验证", body));
}

}  // namespace site
