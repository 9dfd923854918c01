// `propertyBag`: the player's settings and the feed check times, one key=value line each in
// "s.cfg" in the documents folder. Every change is on disk when setProperty returns.
//
// The file has no header, comments or escaping. Booleans are written as true/false, numbers in
// decimal, texts as they are. On reading every value is text; getProperty turns "true" and
// "false" back into booleans and callers convert numbers themselves.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/services.h"

namespace glimora {

using PropertyValue = std::variant<std::string, long long, bool>;

// The value as it is written to the file.
std::string propertyText(const PropertyValue& value);

class PropertyBag {
 public:
  // Works on `file` in the documents folder of `files` and loads it when it can be read.
  PropertyBag(platform::Files& files, std::string file = "s.cfg");

  // Sets `key` (an absent value removes it) and saves the whole table. A key holding "=" or a
  // line break, or a value holding a line break, would come back as a different entry on the
  // next start: such a call is refused with a console line and returns false.
  bool setProperty(const std::string& key, std::optional<PropertyValue> value);
  // The value of `key`, with the texts "true" and "false" as booleans. An absent key is first
  // set to `fallback` (which saves, and keeps the key absent when there is no fallback).
  std::optional<PropertyValue> getProperty(const std::string& key,
                                           std::optional<PropertyValue> fallback = std::nullopt);
  // Removes the key from memory only; the file loses its line at the next save.
  void removeProperty(const std::string& key);
  // Replaces the current file by the table; "Error occurred" on the console when it cannot.
  bool SaveToFile();
  // Sets every key=value pair of the current file; "err ..." on the console when it cannot be read.
  bool GetFromFile();
  // The most of a preference file that is read.
  static constexpr size_t kMaxFileBytes = 1 << 20;
  // Saves, empties the table, and makes `file` the current file and loads it.
  void setFilenameTo(const std::string& file);
  // Each entry as " --> key = value" on the console.
  void printTable() const;

  // Shorthands for the common kinds of entry.
  std::optional<bool> getBool(const std::string& key, std::optional<bool> fallback = std::nullopt);
  std::optional<std::string> getText(const std::string& key);

  const std::string& filename() const { return file_; }
  const std::map<std::string, PropertyValue>& table() const { return table_; }

 private:
  std::string tableText() const;
  platform::Files& files_;
  std::string file_;
  std::map<std::string, PropertyValue> table_;
  bool onDisk_ = false;  // the file holds the table as it is (the last save succeeded)
};

// The game's preference object (a part of the run state); empty until start-up creates it.
extern std::shared_ptr<PropertyBag>& propertyBag;

namespace property {
// Builds the preference object on "s.cfg" of `files` (platform::services().files by default),
// loading the file when it exists. Start-up keeps the result in propertyBag.
std::shared_ptr<PropertyBag> init(platform::Files* files = nullptr);
}  // namespace property

// Drops the preference object (shutDown() calls it).
void resetPropertyBag();

}  // namespace glimora
