// The base of the promotion feed tests: game "t31" as a release build, with the feeds' state and
// the preference file of a fresh run; the player's language and platform are put back after the
// test. fetchFrom() sends the feed requests to a local server over the real libcurl service.
#pragma once

#include <memory>
#include <string>

#include "app/event_thread.h"
#include "platform/curl_http.h"
#include "promo/feeds.h"
#include "shell/current_language.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "store/property.h"
#include "support/feed_server.h"
#include "support/services_fixture.h"

namespace glimora::testing {

class PromoFeedsFixture : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    options().releaseBuild = true;
    options().tavorinID = "t31";
    languageBefore_ = language;
    androidBefore_ = isAndroid;
  }
  void TearDown() override {
    language = languageBefore_;
    isAndroid = androidBefore_;
    curl_.reset();
    promo::resetFeeds();
    resetPropertyBag();
    resetOptions();
    ServicesFixture::TearDown();
  }

  // A new run of the app on the same documents folder: the feeds' state is gone and the
  // preferences are read again.
  void newRun() {
    promo::resetFeeds();
    propertyBag = property::init(files.get());
  }
  // Feed requests go to `server` over libcurl, counted so that counting_->settle() can wait for
  // every answer.
  void fetchFrom(const FeedServer& server) {
    curl_ = std::make_unique<platform::CurlHttp>(app::engineThread(), documents);
    counting_ = std::make_unique<CountingHttp>(*curl_);
    platform::services().http = counting_.get();
    options().feedBaseUrl = server.base();
  }

  std::unique_ptr<platform::CurlHttp> curl_;
  std::unique_ptr<CountingHttp> counting_;

 private:
  std::string languageBefore_;
  bool androidBefore_ = false;
};

}  // namespace glimora::testing
