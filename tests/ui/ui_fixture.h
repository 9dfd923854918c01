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
#include "support/input.h"
#include "support/services_fixture.h"
#include "texts/t_texts.h"

class UiFixture : public ServicesFixture, public glimora::testing::Input {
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

  std::string console() const { return console_.str(); }

 private:
  std::ostringstream console_;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};
