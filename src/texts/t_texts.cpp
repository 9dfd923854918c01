#include "texts/t_texts.h"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include "engine/utf8.h"
#include "shell/globals.h"
#include "store/property.h"

namespace glimora {

const std::vector<std::string> languageList{"en", "de", "es", "fr", "nl", "no", "da", "sv"};
const Lang lang;

std::string Lang::get(std::string_view key) const {
  if (key.empty()) return "No input";
  auto table = languages.find(language);
  if (table != languages.end()) {
    auto it = table->second.find(key);
    if (it != table->second.end()) return it->second;
  }
  return std::string(key);
}

void Lang::set(std::string_view code) const {
  if (code.empty() || code == language || !languages.contains(code)) return;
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
  if (!files) files = platform::services().files;
  languages.clear();
  for (const auto& code : languageList) {
    TextTable& table = languages[code];
    const std::string name = "texts_" + code + ".json";
    auto text = files ? files->readWhole(name, platform::Dir::Data) : std::nullopt;
    if (!text) {
      spdlog::error("texts: {} could not be read", name);
      continue;
    }
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
      spdlog::error("texts: {} is not a JSON object of texts", name);
      continue;
    }
    for (const auto& [key, value] : json.items()) {
      if (value.is_string())
        table.emplace(key, value.get<std::string>());
      else
        spdlog::warn("texts: {} in {} is not a text", key, name);
    }
  }
  language = defaultLanguage;
  lang.initiate();
}

void resetTexts() {
  languages.clear();
  language = defaultLanguage;
}

}  // namespace glimora
