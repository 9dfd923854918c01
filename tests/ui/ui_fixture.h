// Toolkit and sound tests: the platform doubles, a fresh options record with the real fonts, the
// text catalogue and a preference file in the test's documents folder, plus touches and a
// console recorder.
#pragma once

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <sstream>
#include <string>

#include "engine/animation.h"
#include "engine/runtime.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "store/property.h"
#include "support/services_fixture.h"
#include "texts/t_texts.h"

class UiFixture : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    glimora::resetOptions();
    glimora::options().appFont = "Curse Casual JVE";
    glimora::isIpad = false;
    glimora::loadTexts(files.get());
    glimora::propertyBag = glimora::property::init(files.get());
    sink_ = std::make_shared<spdlog::sinks::ostream_sink_mt>(console_);
    spdlog::default_logger()->sinks().push_back(sink_);
  }
  void TearDown() override {
    auto& sinks = spdlog::default_logger()->sinks();
    std::erase(sinks, sink_);
    glimora::resetPropertyBag();
    glimora::resetTexts();
    glimora::resetOptions();
    ServicesFixture::TearDown();
  }

  void advance(double ms) { engine::runtime().advance(ms); }
  void touch(engine::TouchPhase phase, float x, float y) {
    engine::runtime().queueTouch({phase, x, y, 1});
    advance(1000.0 / 60);
  }
  void down(float x, float y) { touch(engine::TouchPhase::Began, x, y); }
  void up(float x, float y) { touch(engine::TouchPhase::Ended, x, y); }
  void tap(float x, float y) {
    down(x, y);
    up(x, y);
  }
  // The centre of an object on screen.
  static std::pair<float, float> centreOf(const engine::DisplayObject& o) {
    auto b = o.worldBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }

  std::string console() const { return console_.str(); }

 private:
  std::ostringstream console_;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};
