#include "app/services_setup.h"

#include "app/event_thread.h"
#include "app/screen_capture.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "platform/console_analytics.h"
#include "platform/curl_http.h"
#include "platform/recording.h"
#include "platform/recording_share.h"
#include "platform/sdl_alerts.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_device.h"
#include "platform/sdl_files.h"
#include "platform/sdl_urls.h"
#include "platform/sqlite_box_store.h"

namespace app {

struct AppServices::Impl {
  std::unique_ptr<platform::Files> files;
  std::unique_ptr<platform::BoxStore> boxes;
  std::unique_ptr<platform::Http> http;
  std::unique_ptr<platform::Alerts> alerts;
  std::unique_ptr<platform::Urls> urls;
  std::unique_ptr<platform::ScreenCapture> capture;
  std::unique_ptr<platform::Audio> audio;
  std::unique_ptr<platform::SdlDevice> device;
  std::unique_ptr<platform::Analytics> analytics;
  std::unique_ptr<platform::RecordingComposers> composers;
  std::unique_ptr<platform::RecordingFacebook> facebook;
  std::unique_ptr<platform::RecordingRating> rating;
  std::unique_ptr<platform::RecordingPush> push;
};

AppServices::AppServices(const LaunchOptions& opts, engine::SdlRenderer* renderer)
    : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  std::optional<std::filesystem::path> documents;
  if (!opts.documents.empty()) documents = std::filesystem::path(opts.documents);
  s.files = std::make_unique<platform::SdlFiles>(documents);
  const auto docs = s.files->dir(platform::Dir::Documents);
  engine::setResourceDir(s.files->dir(platform::Dir::Resource));
  s.boxes = std::make_unique<platform::SqliteBoxStore>(docs / "boxes.sqlite");
  s.http = std::make_unique<platform::CurlHttp>(engineThread(), docs);
  if (opts.headless) {
    s.alerts = std::make_unique<platform::RecordingAlerts>(engineThread());
    s.urls = std::make_unique<platform::RecordingUrls>();
    s.audio = std::make_unique<platform::RecordingAudio>(engineThread(), s.files.get());
    // Shares go nowhere; a script answers the composers, and Facebook answers by itself.
    s.composers = std::make_unique<platform::RecordingComposers>(engineThread());
    s.facebook = std::make_unique<platform::RecordingFacebook>(engineThread());
    s.facebook->autoAnswer = true;
    s.rating = std::make_unique<platform::RecordingRating>();
    s.rating->available = false;  // as on the desktop
  } else {
    s.alerts = std::make_unique<platform::SdlAlerts>(engineThread());
    s.urls = std::make_unique<platform::SdlUrls>();
    s.audio = std::make_unique<platform::SdlAudio>(engineThread(), s.files->dir(platform::Dir::Resource));
  }
  // The desktop has no system notification service: notifications come from a script or from the
  // launch argument `--notification`.
  s.push = std::make_unique<platform::RecordingPush>();
  s.capture = std::make_unique<RendererCapture>(renderer);
  platform::DeviceOptions d;
  d.platform = opts.platform;
  d.model = opts.deviceModel;
  d.pixelWidth = opts.devicePixelsW;
  d.pixelHeight = opts.devicePixelsH;
  d.simulator = opts.simulator;
  d.locale = opts.locale;
  d.launchArgs = opts.args;
  d.epoch = opts.epoch;
  d.contentWidth = engine::kContentWidth;
  d.contentHeight = engine::kContentHeight;
  s.device = std::make_unique<platform::SdlDevice>(engineThread(), d);
  s.analytics = std::make_unique<platform::ConsoleAnalytics>();

  auto& sv = platform::services();
  sv.files = s.files.get();
  sv.boxes = s.boxes.get();
  sv.http = s.http.get();
  sv.alerts = s.alerts.get();
  sv.urls = s.urls.get();
  sv.capture = s.capture.get();
  sv.audio = s.audio.get();
  sv.device = s.device.get();
  sv.analytics = s.analytics.get();
  sv.composers = s.composers.get();
  sv.facebook = s.facebook.get();
  sv.rating = s.rating.get();
  sv.push = s.push.get();
}

AppServices::~AppServices() {
  platform::services() = platform::Services{};
}

bool AppServices::deliverPush(const platform::PushEvent& e) {
  return impl_->push && impl_->push->deliver(e);
}

bool AppServices::answerAlert(int button) {
  auto* recording = dynamic_cast<platform::RecordingAlerts*>(impl_->alerts.get());
  if (!recording) return false;
  return button == 0 ? recording->dismiss() : recording->press(button);
}

void AppServices::fire(platform::SystemEvent e) {
  impl_->device->fire(e);
}

}  // namespace app
