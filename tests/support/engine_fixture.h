// A test that plays like a person: a fresh engine runtime under a virtual clock, touches in
// content units and the same stage dump the scenario scripts write.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/animation.h"
#include "engine/display.h"
#include "engine/dump.h"
#include "engine/runtime.h"
#include "support/input.h"

class EngineFixture : public ::testing::Test, public glimora::testing::Input {
 protected:
  void SetUp() override { engine::runtime().reset(); }
  void TearDown() override { engine::runtime().reset(); }

  engine::Runtime& rt() { return engine::runtime(); }
  engine::GroupPtr stage() { return engine::runtime().stage(); }
  double now() { return engine::runtime().now(); }

  nlohmann::ordered_json dump() { return engine::dumpStage(); }
  // The first visible object in the dump with this name (or text), if any.
  std::optional<nlohmann::ordered_json> findNamed(const std::string& name) { return findBy("name", name); }
  std::optional<nlohmann::ordered_json> findText(const std::string& text) { return findBy("text", text); }

 private:
  std::optional<nlohmann::ordered_json> findBy(const char* field, const std::string& value) {
    const auto d = dump();  // kept alive for the loop: a temporary's member would dangle
    for (const auto& o : d["objects"])
      if (o.contains(field) && o[field] == value) return o;
    return std::nullopt;
  }
};
