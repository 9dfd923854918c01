/*
 * Both wrappers hand every call to an inner store and let its bool result decide whether the save
 * step runs. A true result calls persist on the same thread before the wrapper returns; a false
 * one skips it. The file wrapper also looks at the folder, and the box wrapper is created anew
 * around whatever the inner store opens.
 */
#include "platform/persisted.h"

namespace platform {

PersistedFiles::PersistedFiles(std::unique_ptr<Files> inner, std::function<void()> persist,
                               std::function<bool(std::string_view)> fetchable)
    : inner_(std::move(inner)), persist_(std::move(persist)), fetchable_(std::move(fetchable)) {}

// The inner result comes back unchanged, so a caller cannot tell from it whether a save was asked
// for. An empty persist is allowed and tested first, because calling an empty std::function
// throws.
bool PersistedFiles::saved(bool ok, Dir d) {
  if (ok && d == Dir::Documents && persist_) persist_();
  return ok;
}

bool PersistedFiles::writeWhole(std::string_view name, std::string_view data, Dir d) {
  return saved(inner_->writeWhole(name, data, d), d);
}

bool PersistedFiles::append(std::string_view name, std::string_view data, Dir d) {
  return saved(inner_->append(name, data, d), d);
}

bool PersistedFiles::remove(std::string_view name, Dir d) {
  return saved(inner_->remove(name, d), d);
}

bool PersistedFiles::exists(std::string_view name, Dir d) const {
  // The inner files are asked first, so fetchable runs only for a resource they lack. A true
  // answer therefore does not promise that readWhole, which has no such fallback, finds the
  // content.
  if (inner_->exists(name, d)) return true;
  return d == Dir::Resource && fetchable_ && fetchable_(name);
}

namespace {

class PersistedBox : public Box {
 public:
  PersistedBox(std::shared_ptr<Box> inner, std::function<void()> persist)
      : inner_(std::move(inner)), persist_(std::move(persist)) {}

  bool store(std::string_view key, std::string_view value) override {
    return saved(inner_->store(key, value));
  }
  std::optional<std::string> retrieve(std::string_view key) const override { return inner_->retrieve(key); }
  bool storeIfAbsent(std::string_view key, std::string_view value) override {
    return saved(inner_->storeIfAbsent(key, value));
  }
  bool remove(std::string_view key) override { return saved(inner_->remove(key)); }
  bool clear() override { return saved(inner_->clear()); }

 private:
  bool saved(bool changed) {
    if (changed && persist_) persist_();
    return changed;
  }
  std::shared_ptr<Box> inner_;
  std::function<void()> persist_;
};

}  // namespace

PersistedBoxStore::PersistedBoxStore(std::unique_ptr<BoxStore> inner, std::function<void()> persist)
    : inner_(std::move(inner)), persist_(std::move(persist)) {}

std::shared_ptr<Box> PersistedBoxStore::open(std::string_view name) {
  auto box = inner_->open(name);
  // Without this check a failed open would come back as a non-null box that crashes on first use.
  if (!box) return nullptr;
  // The box holds its own copy of persist, so it does not depend on this store staying alive.
  return std::make_shared<PersistedBox>(std::move(box), persist_);
}

}  // namespace platform
