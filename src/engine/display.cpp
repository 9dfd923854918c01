/*
 * Implements the tree of display objects: groups own their children through shared pointers, and
 * each child points back to its parent with a plain pointer. World position, opacity and
 * visibility are worked out on request by walking up that parent chain, so a change to a group
 * reaches its descendants without any update step. Every way out of a group clears the parent
 * pointer and marks the child removed, except a move by insert, which hands it straight to its new
 * parent. Pictures, texts and rectangles are built by their create functions, which also mark the
 * screen dirty.
 */
#include "engine/display.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "engine/fonts.h"
#include "engine/internal.h"
#include "engine/resources.h"

namespace engine {

namespace detail {

bool Affine::invert(Affine& out) const {
  const float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return false;
  const float id = 1.0f / det;
  out.a = d * id;
  out.b = -b * id;
  out.c = -c * id;
  out.d = a * id;
  out.tx = -(out.a * tx + out.c * ty);
  out.ty = -(out.b * tx + out.d * ty);
  return true;
}

Affine localTransform(const DisplayObject& o) {
  const float rad = o.rotation * std::numbers::pi_v<float> / 180.0f;
  const float cs = std::cos(rad), sn = std::sin(rad);
  // translate * rotate * scale
  Affine m{cs * o.xScale, sn * o.xScale, -sn * o.yScale, cs * o.yScale, o.x, o.y};
  // Groups turn and scale around their own origin, so their anchor values have no effect here.
  if (o.kind() != Kind::Group) {
    // Applied before the scale, hence in unscaled units: a 100 wide object with anchor 0.5, xScale
    // 2 and x 300 covers 200 to 400.
    const Affine anchor{1, 0, 0, 1, -o.anchorX * o.width(), -o.anchorY * o.height()};
    m = m * anchor;
  }
  return m;
}

Affine worldTransform(const DisplayObject& o) {
  Affine m = localTransform(o);
  // Each parent is multiplied on the left, so the object's own transform acts first and the root's
  // last.
  for (const Group* p = o.parent(); p; p = p->parent()) m = localTransform(*p) * m;
  return m;
}

}  // namespace detail

namespace {

// Moves all four corners, since after a rotation any of them can be the outermost. The result is
// the upright box around the turned shape: a 100 x 100 square at 45 degrees gives a box about 141
// wide.
Bounds transformBounds(const detail::Affine& m, const Bounds& b) {
  const float xs[4] = {b.xMin, b.xMax, b.xMax, b.xMin};
  const float ys[4] = {b.yMin, b.yMin, b.yMax, b.yMax};
  Bounds out{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (int i = 0; i < 4; ++i) {
    float wx, wy;
    m.apply(xs[i], ys[i], wx, wy);
    out.xMin = std::min(out.xMin, wx);
    out.yMin = std::min(out.yMin, wy);
    out.xMax = std::max(out.xMax, wx);
    out.yMax = std::max(out.yMax, wy);
  }
  return out;
}

}  // namespace

// ------------------------------------------------------------------ DisplayObject

DisplayObject::~DisplayObject() = default;

// Changes only the anchor fractions. As x and y stay the same, an object that is not a group
// shifts so that its new anchor lies on them.
void DisplayObject::setReferencePoint(RefPoint p) {
  switch (p) {
    case RefPoint::TopLeft:
      anchorX = 0, anchorY = 0;
      break;
    case RefPoint::TopCenter:
      anchorX = 0.5f, anchorY = 0;
      break;
    case RefPoint::TopRight:
      anchorX = 1, anchorY = 0;
      break;
    case RefPoint::CenterLeft:
      anchorX = 0, anchorY = 0.5f;
      break;
    case RefPoint::Center:
      anchorX = 0.5f, anchorY = 0.5f;
      break;
    case RefPoint::CenterRight:
      anchorX = 1, anchorY = 0.5f;
      break;
    case RefPoint::BottomLeft:
      anchorX = 0, anchorY = 1;
      break;
    case RefPoint::BottomCenter:
      anchorX = 0.5f, anchorY = 1;
      break;
    case RefPoint::BottomRight:
      anchorX = 1, anchorY = 1;
      break;
  }
}

void DisplayObject::setFillColor(Color c) {
  tint_ = c;
  detail::markDirty();
}

// Counts only the object's own scale, not its rotation or its parents' scales. The absolute value
// keeps the size positive for a mirrored object.
float DisplayObject::contentWidth() const {
  return width() * std::fabs(xScale);
}
float DisplayObject::contentHeight() const {
  return height() * std::fabs(yScale);
}

// Reaches the size through the scale: a width of 200 shown at 50 sets xScale to 0.25. An object
// without width, such as an empty group, keeps its scale, which avoids a division by zero.
void DisplayObject::setDisplayWidth(float w) {
  if (width() > 0) xScale = w / width();
}
void DisplayObject::setDisplayHeight(float h) {
  if (height() > 0) yScale = h / height();
}

Bounds DisplayObject::worldBounds() const {
  return transformBounds(detail::worldTransform(*this), localBounds());
}

void DisplayObject::localToWorld(float lx, float ly, float& wx, float& wy) const {
  detail::worldTransform(*this).apply(lx, ly, wx, wy);
}

void DisplayObject::worldToLocal(float wx, float wy, float& lx, float& ly) const {
  detail::Affine inv;
  if (!detail::worldTransform(*this).invert(inv)) {
    // Happens when a scale in the chain is zero. Comparisons with NAN are false, so a range test
    // on the result finds the point outside.
    lx = ly = NAN;
    return;
  }
  inv.apply(wx, wy, lx, ly);
}

void DisplayObject::removeSelf() {
  // The parent may hold the last reference, in which case this object is gone when the call
  // returns; nothing may use it after this line.
  if (parent_) parent_->remove(this);
}

// Multiplies the levels, so 0.5 inside a group at 0.5 gives 0.25. Clamping each level first stops
// a value above 1, as an overshooting tween can produce, from making up for a faint parent.
float DisplayObject::worldAlpha() const {
  float a = std::clamp(alpha, 0.0f, 1.0f);
  for (const Group* p = parent_; p; p = p->parent()) a *= std::clamp(p->alpha, 0.0f, 1.0f);
  return a;
}

bool DisplayObject::worldVisible() const {
  if (!isVisible) return false;
  for (const Group* p = parent_; p; p = p->parent())
    if (!p->isVisible) return false;
  return true;
}

void DisplayObject::markRemoved() {
  removed_ = true;
}

// ------------------------------------------------------------------ Group

std::shared_ptr<Group> Group::create() {
  return std::make_shared<Group>();
}

Group::~Group() {
  // Anyone still holding a child sees it as removed: its tweens end and it has no parent.
  for (auto& c : children_) {
    c->parent_ = nullptr;
    c->markRemoved();
  }
}

Bounds Group::childBounds() const {
  // Without this the infinite starting values below would be returned for an empty group.
  if (children_.empty()) return {0, 0, 0, 0};
  Bounds out{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const auto& c : children_) {
    // Uses the child's own transform only, so the box is in this group's coordinates. Hidden
    // children count too.
    const Bounds b = transformBounds(detail::localTransform(*c), c->localBounds());
    out.xMin = std::min(out.xMin, b.xMin);
    out.yMin = std::min(out.yMin, b.yMin);
    out.xMax = std::max(out.xMax, b.xMax);
    out.yMax = std::max(out.yMax, b.yMax);
  }
  return out;
}

// Walks the children on every call, so keep the result when it is needed repeatedly.
float Group::width() const {
  return childBounds().width();
}
float Group::height() const {
  return childBounds().height();
}

void Group::insert(ObjectPtr child) {
  insert(children_.size(), std::move(child));
}

void Group::insert(size_t index, ObjectPtr child) {
  if (!child) return;
  // Walks from this group up to the root. A group placed inside itself would close the parent
  // chain into a ring, and the loops that climb it would never end.
  for (const DisplayObject* p = this; p; p = p->parent()) {
    if (p == child.get()) {
      spdlog::warn("engine: cannot insert a group into itself or into one of its children");
      return;
    }
  }
  if (child->parent_) {
    Group* old = child->parent_;
    auto it = std::find(old->children_.begin(), old->children_.end(), child);
    if (it != old->children_.end()) {
      // Taking the child out moves later siblings down by one. In A, B, C, inserting A at 2
      // becomes index 1 and gives B, A, C, so A still lands before C.
      if (old == this && static_cast<size_t>(it - children_.begin()) < index) --index;
      // The child is not marked removed here, so its tweens carry on through a move. The parameter
      // holds a reference that keeps it alive.
      old->children_.erase(it);
    }
  }
  child->parent_ = this;
  // A removed object can be put back into a tree and counts as live again.
  child->removed_ = false;
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  detail::markDirty();
}

// Looks only at direct children and returns false if the object is not one of them.
bool Group::remove(const DisplayObject* child) {
  auto it =
      std::find_if(children_.begin(), children_.end(), [&](const ObjectPtr& c) { return c.get() == child; });
  if (it == children_.end()) return false;
  ObjectPtr keep = std::move(*it);  // alive until the marks are done
  children_.erase(it);
  keep->parent_ = nullptr;
  keep->markRemoved();
  detail::markDirty();
  return true;
}

void Group::removeAll() {
  // The group is already empty when the children are marked and released.
  auto old = std::move(children_);
  children_.clear();
  for (auto& c : old) {
    c->parent_ = nullptr;
    c->markRemoved();
  }
  detail::markDirty();
}

// Works down through nested groups, as each child's own markRemoved is called. Inserting a removed
// group again therefore brings back an empty one.
void Group::markRemoved() {
  removed_ = true;
  // A removed group drops its children, so nothing keeps a removed screen alive.
  auto old = std::move(children_);
  children_.clear();
  for (auto& c : old) {
    c->parent_ = nullptr;
    c->markRemoved();
  }
}

// ------------------------------------------------------------------ Image

std::shared_ptr<Image> Image::create(const std::string& path, float width, float height) {
  const std::filesystem::path resolved = detail::resolveResource(path);
  // With an error code the file check returns false on failure instead of throwing.
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(resolved, ec)) {
    // Not here yet but on its way: the image shows once the file has arrived.
    auto* fetcher = resourceFetcher();
    if (path.empty() || !fetcher || !fetcher->fetch(path)) {
      spdlog::warn("engine: image not found: {}", path);
      return nullptr;
    }
  }
  auto img = std::make_shared<Image>();
  img->path_ = path;
  img->resolved_ = resolved.string();
  // The size comes from the caller, so layout does not have to wait for a file that is still being
  // fetched.
  img->w_ = width;
  img->h_ = height;
  detail::pictureOpened(img->resolved_);
  detail::markDirty();
  return img;
}

void Image::markRemoved() {
  DisplayObject::markRemoved();
  // Names the picture by the same resolved path that create passed to pictureOpened.
  detail::pictureReleased(resolved_);
}

// ------------------------------------------------------------------ Text

std::shared_ptr<Text> Text::create(const std::string& text, const std::string& font, float size) {
  auto t = std::make_shared<Text>();
  t->text_ = text;
  t->font_ = font;
  // A size of zero or less is raised to 1 before measuring.
  t->size_ = size > 0 ? size : 1;
  t->measure();
  detail::markDirty();
  return t;
}

void Text::setText(const std::string& t) {
  // Setting the same text again costs neither a measurement nor a redraw.
  if (t == text_) return;
  text_ = t;
  measure();
  detail::markDirty();
}

// Has to run after each change of text, font or size, or the stored width and height no longer
// fit.
void Text::measure() {
  const TextSize s = measureText(text_, font_, size_);
  w_ = s.width;
  h_ = s.height;
}

// ------------------------------------------------------------------ Rect

std::shared_ptr<Rect> Rect::create(float width, float height, float cornerRadius) {
  auto r = std::make_shared<Rect>();
  r->w_ = width;
  r->h_ = height;
  // At most half the shorter side, where the corners meet: a 100 x 40 rectangle asked for radius
  // 30 gets 20.
  r->radius_ = std::clamp(cornerRadius, 0.0f, std::min(width, height) / 2);
  detail::markDirty();
  return r;
}

}  // namespace engine
