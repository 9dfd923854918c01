/*
 * Keeps the text tables in the run state and reads a table from its file only when it is first
 * asked for. loadTexts() marks the codes of languageList as unread and then picks the start
 * language; lookups go through textTable(), which moves a code from the unread set into the loaded
 * map. A code in neither container is not offered, and Lang::set() ignores it.
 */
#include "texts/t_texts.h"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include "engine/utf8.h"
#include "shell/globals.h"
#include "store/property.h"

namespace glimora {

const std::vector<std::string> languageList{"en", "de", "es", "fr", "nl", "no", "da", "sv"};
const Lang lang;

namespace {

TextTable readTable(const std::string& code) {
  TextTable table;
  platform::Files* files = textTableFiles ? textTableFiles : platform::services().files;
  const std::string name = "texts_" + code + ".json";
  auto text = files ? files->readWhole(name, platform::Dir::Data) : std::nullopt;
  if (!text) {
    spdlog::error("texts: {} could not be read", name);
    return table;
  }
  // With exceptions switched off, broken JSON comes back as a discarded value, which the next test
  // catches.
  auto json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    spdlog::error("texts: {} is not a JSON object of texts", name);
    return table;
  }
  for (const auto& [key, value] : json.items()) {
    if (value.is_string())
      table.emplace(key, value.get<std::string>());
    else
      spdlog::warn("texts: {} in {} is not a text", key, name);
  }
  return table;
}

}  // namespace

const TextTable& textTable(std::string_view code) {
  if (auto it = languages.find(code); it != languages.end()) return it->second;
  auto unread = unreadTextTables.find(code);
  if (unread == unreadTextTables.end()) {
    static const TextTable none;
    return none;
  }
  const std::string name(code);
  // The code leaves the unread set before the read, so a failed read stores an empty table and is
  // not tried again until loadTexts() runs.
  unreadTextTables.erase(unread);
  return languages[name] = readTable(name);
}

std::string Lang::get(std::string_view key) const {
  if (key.empty()) return "No input";
  const TextTable& table = textTable(language);
  if (auto it = table.find(key); it != table.end()) return it->second;
  return std::string(key);
}

void Lang::set(std::string_view code) const {
  if (code.empty() || code == language || (!languages.contains(code) && !unreadTextTables.contains(code)))
    return;
  language = std::string(code);
  spdlog::info("Language set to {}", language);
  if (propertyBag) propertyBag->setProperty("language", language);
}

const std::vector<std::string>& Lang::getList() const {
  return languageList;
}

void Lang::initiate() const {
  if (propertyBag) {
    auto stored = propertyBag->getText("language");
    if (stored && !stored->empty()) {
      set(*stored);
      // A stored code ends the search even when set() rejects it; the current language then stays
      // and the device is not asked.
      return;
    }
  }
  // Android reports its locale, iOS and the desktop the language of the user interface.
  std::string device;
  if (auto* d = platform::services().device)
    device = isAndroid ? d->localeLanguage() : d->preferredLanguage();
  set(device.empty() ? defaultLanguage : device);
}

std::string makeUppercase(std::string_view text) {
  return utf8::upper(text);
}

void loadTexts(platform::Files* files) {
  languages.clear();
  textTableFiles = files;
  // Must be filled before lang.initiate(), because set() accepts only codes found in one of the
  // two containers.
  unreadTextTables = {languageList.begin(), languageList.end()};
  language = defaultLanguage;
  lang.initiate();
}

void resetTexts() {
  languages.clear();
  unreadTextTables.clear();
  textTableFiles = nullptr;
  language = defaultLanguage;
}

}  // namespace glimora
