/*
 * Joins the C++ side to the page through small JavaScript functions. Mounting and saving the
 * documents finish later, so the JavaScript reports back through the two exported C functions at
 * the end, which run the stored `ready` callback or count a follow-up save. One callback slot and
 * one save counter hold the C++ state; whether a save is running is kept on the JavaScript Module
 * object.
 */
#include "platform/web_browser.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>

#include "platform/share_links.h"

namespace platform::browser {

namespace {

std::function<void(bool)>& readyCallback() {
  static std::function<void(bool)> f;
  return f;
}

int& saves() {
  static int n = 0;
  return n;
}

// clang-format off
EM_JS(void, js_mount_documents, (const char* path), {
  var dir = UTF8ToString(path);
  try { FS.mkdirTree(dir); } catch (e) {}
  try {
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    // A failed mount answers from inside mountDocuments, so `ready` can run before that call
    // returns.
    _glimora_documents_loaded(0);
    return;
  }
  FS.syncfs(true, function(err) { _glimora_documents_loaded(err ? 0 : 1); });
});

// Returns 1 when this call began a save and 0 when it was folded into the running one. Three calls
// in a row return 1, 0, 0; when the first save ends, one more starts and is counted through
// glimora_documents_saving, so documentSaves() grows by 2.
EM_JS(int, js_persist_documents, (), {
  var s = Module.glimoraSave || (Module.glimoraSave = { running: false, again: false });
  if (s.running) { s.again = true; return 0; }
  var run = function() {
    s.running = true;
    // Cleared before the save starts, so that a request arriving while it runs is remembered for
    // another round.
    s.again = false;
    FS.syncfs(false, function(err) {
      // A failed save is only logged: it stays counted and is not repeated unless another call
      // asked for one.
      if (err) console.warn("documents: the browser did not save them: " + err);
      s.running = false;
      if (s.again) { _glimora_documents_saving(); run(); }
    });
  };
  run();
  return 1;
});

EM_JS(int, js_open_tab, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener");
  // With "noopener" the browser hands back no window even when it opened one.
  return 1;
});

EM_JS(void, js_open_mail, (const char* url), {
  // The mail program takes the address; the page stays where it is.
  window.location.href = UTF8ToString(url);
});

// The buffer comes from malloc and belongs to the caller; language() copies and frees it.
// lengthBytesUTF8 leaves out the terminator, hence the extra byte.
EM_JS(char*, js_language, (), {
  var l = (navigator.languages && navigator.languages[0]) || navigator.language || "";
  var n = lengthBytesUTF8(l) + 1;
  var p = _malloc(n);
  stringToUTF8(l, p, n);
  return p;
});

EM_JS(void, js_console, (int level, const char* text), {
  var t = UTF8ToString(text);
  if (level >= 3) console.error(t);
  else if (level == 2) console.warn(t);
  else if (level == 1) console.info(t);
  else console.debug(t);
});
// clang-format on

}  // namespace

void mountDocuments(const std::string& path, std::function<void(bool)> ready) {
  readyCallback() = std::move(ready);
  js_mount_documents(path.c_str());
}

void persistDocuments() {
  if (js_persist_documents()) ++saves();
}

int documentSaves() {
  return saves();
}

bool openInNewTab(std::string_view url) {
  std::string u(url);
  const auto colon = u.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = u.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Only addresses a browser shows as a page or hands to the mail program; a "javascript:" or
  // "data:" address from a feed must never run in the game's page.
  if (scheme != "http" && scheme != "https" && scheme != "mailto") return false;
  return js_open_tab(u.c_str()) != 0;
}

std::string language() {
  char* p = js_language();
  std::string l = p ? p : "";
  free(p);
  return l;
}

void console(int level, const std::string& text) {
  js_console(level, text.c_str());
}

bool WebHandoff::tweet(const TweetDraft& d) {
  return openInNewTab(tweetIntentUrl(d));
}

bool WebHandoff::email(const MailDraft& d) {
  js_open_mail(mailtoUrl(d).c_str());
  return true;
}

}  // namespace platform::browser

extern "C" {
EMSCRIPTEN_KEEPALIVE void glimora_documents_loaded(int ok) {
  // Taken out of the slot before it runs, so `ready` may itself call mountDocuments without
  // replacing the function being executed.
  auto ready = std::move(platform::browser::readyCallback());
  if (ready) ready(ok != 0);
}
EMSCRIPTEN_KEEPALIVE void glimora_documents_saving() {
  ++platform::browser::saves();
}
}
