// The scene graph: groups, images, texts and rectangles in content units (320 x 568).
// Objects are shared_ptr-owned by their parent group; timers and tweens hold weak_ptrs, so a
// removed object simply stops being animated.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Color {
  uint8_t r = 255, g = 255, b = 255;
  bool operator==(const Color&) const = default;
};

struct Bounds {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  float width() const { return xMax - xMin; }
  float height() const { return yMax - yMin; }
  bool contains(float x, float y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
};

enum class RefPoint {
  TopLeft,
  TopCenter,
  TopRight,
  CenterLeft,
  Center,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class DisplayObject;
class Group;

struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  float x = 0, y = 0;               // content units
  float xStart = 0, yStart = 0;     // where this touch began
  int id = 0;                       // one id per finger / mouse button press
  DisplayObject* target = nullptr;  // the object whose listener is being called
};
// Returns true to consume the touch. The object that consumes "began" keeps the touch (focus):
// its moved/ended/cancelled phases go to it alone.
using TouchListener = std::function<bool(const TouchEvent&)>;

enum class Kind { Group, Image, Text, Rect };

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  virtual ~DisplayObject();
  virtual Kind kind() const = 0;

  // --- properties (public on purpose: the frame loop redraws after any event, timer or tween)
  std::string name;    // optional, shows in dumps
  float x = 0, y = 0;  // position of the anchor point in the parent's coordinates
  float xScale = 1, yScale = 1;
  float rotation = 0;  // degrees, clockwise
  float alpha = 1;     // 0..1
  bool isVisible = true;
  bool isHitTestable = false;  // true: takes touches even while fully transparent
  // When the content is letterboxed in a window: a picture (the backdrop, covering the content)
  // continues into the margins as mirrored copies; a plain rectangle (a dimming plate) reaches
  // out to the window's edge wherever it touches the content's edge. Drawing only: touches in
  // the margins still go nowhere.
  bool fillsMargins = false;
  float anchorX = 0.5f, anchorY = 0.5f;  // 0..1 of the local size; groups ignore it

  void setReferencePoint(RefPoint p);
  void setFillColor(Color c);  // tint for images and texts, fill for rectangles
  Color fillColor() const { return tint_; }
  void translate(float dx, float dy) {
    x += dx;
    y += dy;
  }
  void scale(float sx, float sy) {
    xScale *= sx;
    yScale *= sy;
  }

  // Unscaled local size (a group's is the size of its children's bounds).
  virtual float width() const = 0;
  virtual float height() const = 0;
  // The area the object covers in its own coordinates (0..width x 0..height for leaves; the
  // children's bounds for groups). Hit tests and world bounds use it.
  virtual Bounds localBounds() const { return {0, 0, width(), height()}; }
  // Displayed size: setting one axis scales that axis only.
  float contentWidth() const;
  float contentHeight() const;
  void setDisplayWidth(float w);
  void setDisplayHeight(float h);

  // Axis-aligned bounds in content (world) coordinates.
  Bounds worldBounds() const;
  // Local <-> world conversion of points.
  void localToWorld(float lx, float ly, float& wx, float& wy) const;
  void worldToLocal(float wx, float wy, float& lx, float& ly) const;

  Group* parent() const { return parent_; }
  // Removes this object from its parent; removing a group removes everything in it.
  void removeSelf();
  // True once removed from its parent (or its parent was removed): tweens of it end silently.
  bool isRemoved() const { return removed_; }
  // Effective opacity (product of alphas up the chain) and visibility.
  float worldAlpha() const;
  bool worldVisible() const;

  void addTouchListener(TouchListener l) { listeners_.push_back(std::move(l)); }
  void clearTouchListeners() { listeners_.clear(); }
  const std::vector<TouchListener>& touchListeners() const { return listeners_; }

 protected:
  friend class Group;
  virtual void markRemoved();
  Group* parent_ = nullptr;
  bool removed_ = false;
  Color tint_{};
  std::vector<TouchListener> listeners_;
};

using ObjectPtr = std::shared_ptr<DisplayObject>;

class Group : public DisplayObject {
 public:
  static std::shared_ptr<Group> create();
  ~Group() override;
  Kind kind() const override { return Kind::Group; }
  Bounds localBounds() const override { return childBounds(); }
  float width() const override;
  float height() const override;

  // Appends on top; a child that is in another group moves here.
  void insert(ObjectPtr child);
  // Inserts at 0-based index (0 = bottom), clamped to the child count.
  void insert(size_t index, ObjectPtr child);
  // Removes the child; returns false when it is not a child of this group.
  bool remove(const DisplayObject* child);
  void removeAll();
  size_t numChildren() const { return children_.size(); }
  const ObjectPtr& child(size_t i) const { return children_[i]; }
  const std::vector<ObjectPtr>& children() const { return children_; }
  // Local bounds of the children (in this group's coordinates).
  Bounds childBounds() const;

  // A group that clips its children to a rectangle of its own coordinates (scroll views).
  bool clips = false;
  Bounds clipRect;

 protected:
  void markRemoved() override;
  std::vector<ObjectPtr> children_;
};
using GroupPtr = std::shared_ptr<Group>;

class Image : public DisplayObject {
 public:
  // Null (and one console line) when the file cannot be found or decoded.
  // `path` is relative to the resource directory unless absolute.
  static std::shared_ptr<Image> create(const std::string& path, float width, float height);
  Kind kind() const override { return Kind::Image; }
  float width() const override { return w_; }
  float height() const override { return h_; }
  const std::string& path() const { return path_; }
  const std::string& resolvedPath() const { return resolved_; }

  // A fine film grain over the picture, from one noise tile that every such picture shares, laid
  // at one grain per screen pixel whatever the picture's size (the word pictures' files carry
  // none). It fades with the picture.
  bool grain = false;

 private:
  void markRemoved() override;
  std::string path_, resolved_;
  float w_ = 0, h_ = 0;
};

class Text : public DisplayObject {
 public:
  // Single-line text in the named font (resolved through the font map) at `size` content units.
  // Never null: a missing font falls back to the default font with one console line.
  static std::shared_ptr<Text> create(const std::string& text, const std::string& font, float size);
  Kind kind() const override { return Kind::Text; }
  float width() const override { return w_; }
  float height() const override { return h_; }
  const std::string& text() const { return text_; }
  void setText(const std::string& t);
  const std::string& font() const { return font_; }
  float size() const { return size_; }

  // A dark edge of this many content units around every letter, so the text stays readable over
  // pictures, tiles and light colours; the measured size leaves it out. 0 = none.
  float outline = 0;

 private:
  void measure();
  std::string text_, font_;
  float size_ = 12, w_ = 0, h_ = 0;
};

class Rect : public DisplayObject {
 public:
  static std::shared_ptr<Rect> create(float width, float height, float cornerRadius = 0);
  Kind kind() const override { return Kind::Rect; }
  float width() const override { return w_; }
  float height() const override { return h_; }
  float cornerRadius() const { return radius_; }

  uint8_t fillAlpha = 255;  // 0..255
  Color strokeColor{0, 0, 0};
  float strokeWidth = 0;
  uint8_t strokeAlpha = 255;

 private:
  float w_ = 0, h_ = 0, radius_ = 0;
};

// Measures a single line of text in content units (same measure Text uses).
struct TextSize {
  float width = 0, height = 0;
};
TextSize measureText(const std::string& text, const std::string& font, float size);

}  // namespace engine

namespace engine {
// True while the touch is over the object it is delivered to. The object that took "began" keeps
// the touch wherever the finger goes; a lift elsewhere means the player changed their mind.
inline bool touchIsOver(const TouchEvent& e) {
  return e.target && e.target->worldBounds().contains(e.x, e.y);
}
}  // namespace engine
