#include "store/property.h"

#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace glimora {

std::string propertyText(const PropertyValue& value) {
  if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (auto* n = std::get_if<long long>(&value)) return std::to_string(*n);
  return std::get<std::string>(value);
}

namespace {

bool hasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

PropertyBag::PropertyBag(platform::Files& files, std::string file) : files_(files), file_(std::move(file)) {
  std::error_code ec;
  const bool placeTaken = std::filesystem::is_symlink(files_.path(file_, platform::Dir::Documents), ec);
  if (placeTaken || files_.exists(file_, platform::Dir::Documents)) GetFromFile();
}

bool PropertyBag::setProperty(const std::string& key, std::optional<PropertyValue> value) {
  if (key.find('=') != std::string::npos || hasLineBreak(key)) {
    spdlog::warn("preferences: refused key \"{}\": keys cannot hold '=' or line breaks", key);
    return false;
  }
  if (value && hasLineBreak(propertyText(*value))) {
    spdlog::warn("preferences: refused the value of {}: values cannot hold line breaks", key);
    return false;
  }
  // Nothing changes (a getter's absent key with no fallback, the value it has): no write, as
  // long as the file already holds the table. Start-up asks for many such keys.
  auto it = table_.find(key);
  const bool same = value ? it != table_.end() && it->second == *value : it == table_.end();
  if (same && onDisk_) return true;
  if (value)
    table_[key] = std::move(*value);
  else
    table_.erase(key);
  return SaveToFile();
}

std::optional<PropertyValue> PropertyBag::getProperty(const std::string& key,
                                                      std::optional<PropertyValue> fallback) {
  if (!table_.contains(key)) setProperty(key, std::move(fallback));
  auto it = table_.find(key);
  if (it == table_.end()) return std::nullopt;
  if (auto* text = std::get_if<std::string>(&it->second)) {
    if (*text == "true") return true;
    if (*text == "false") return false;
  }
  return it->second;
}

std::optional<bool> PropertyBag::getBool(const std::string& key, std::optional<bool> fallback) {
  std::optional<PropertyValue> f;
  if (fallback) f = *fallback;
  auto v = getProperty(key, f);
  if (!v) return std::nullopt;
  if (auto* b = std::get_if<bool>(&*v)) return *b;
  return std::nullopt;
}

std::optional<std::string> PropertyBag::getText(const std::string& key) {
  auto v = getProperty(key);
  if (!v) return std::nullopt;
  return propertyText(*v);
}

void PropertyBag::removeProperty(const std::string& key) {
  if (table_.erase(key) > 0) onDisk_ = false;  // the file still has it until the next save
}

std::string PropertyBag::tableText() const {
  std::string text;
  for (const auto& [key, value] : table_) text += key + "=" + propertyText(value) + "\n";
  return text;
}

bool PropertyBag::SaveToFile() {
  const std::string text = tableText();
  // An atomic replace: a crash mid-save leaves the old file, never a cut one.
  onDisk_ = files_.writeWhole(file_, text, platform::Dir::Documents);
  if (!onDisk_) spdlog::error("Error occurred");
  return onDisk_;
}

bool PropertyBag::GetFromFile() {
  // The file on disk, when the files service keeps one: only a plain file is read (a link could
  // point anywhere), and only its first megabyte (a preference file is a few hundred bytes).
  const std::filesystem::path onDisk = files_.path(file_, platform::Dir::Documents);
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(onDisk, ec);
  std::optional<std::vector<std::string>> lines;
  bool cut = false;
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    spdlog::warn("preferences: {} is not a plain file; it is not read and is replaced at the next save",
                 onDisk.string());
    return false;
  }
  if (!ec && std::filesystem::is_regular_file(status) &&
      std::filesystem::file_size(onDisk, ec) > kMaxFileBytes) {
    std::ifstream in(onDisk, std::ios::binary);
    std::string text(kMaxFileBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    text.erase(text.find_last_of('\n') == std::string::npos ? 0 : text.find_last_of('\n') + 1);
    spdlog::warn("preferences: {} is larger than {} bytes; only its beginning is read", onDisk.string(),
                 kMaxFileBytes);
    lines.emplace();
    for (size_t from = 0; from < text.size();) {
      size_t end = text.find('\n', from);
      std::string line = text.substr(from, end - from);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines->push_back(std::move(line));
      from = end + 1;
    }
    cut = true;
  } else {
    lines = files_.readLines(file_, platform::Dir::Documents);
  }
  if (!lines) {
    spdlog::error("err {}: cannot be opened for reading",
                  files_.path(file_, platform::Dir::Documents).string());
    return false;
  }
  // key=value, cut at every '=': the first piece is the key, the second the value, the rest is
  // dropped. A line without '=' sets nothing.
  std::string asRead;
  for (const std::string& line : *lines) {
    asRead += line + "\n";
    size_t first = line.find('=');
    if (first == std::string::npos) continue;
    size_t second = line.find('=', first + 1);
    std::string value =
        line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    table_[line.substr(0, first)] = std::move(value);
  }
  // One save instead of one per line, and none when the file already holds exactly the table;
  // afterwards the file holds the table, without the lines that set nothing.
  if (!lines->empty() && (cut || asRead != tableText()))
    SaveToFile();
  else
    onDisk_ = true;
  return true;
}

void PropertyBag::setFilenameTo(const std::string& file) {
  SaveToFile();
  table_.clear();
  file_ = file;
  GetFromFile();
}

void PropertyBag::printTable() const {
  for (const auto& [key, value] : table_) spdlog::info(" --> {} = {}", key, propertyText(value));
}

namespace property {

std::shared_ptr<PropertyBag> init(platform::Files* files) {
  if (!files) files = platform::services().files;
  if (!files) {
    spdlog::error("preferences: no files service");
    return nullptr;
  }
  return std::make_shared<PropertyBag>(*files);
}

}  // namespace property

void resetPropertyBag() {
  propertyBag.reset();
}

}  // namespace glimora
