#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/bitmap.h"

namespace mirvo {

// A small retained 2D scene: elements with a transform and two key tracks
// that can drive position and angle over time, and collections that update
// and paint their elements as a group.

struct PointF {
    float x = 0, y = 0;
};

// Centre, position, scale and angle (degrees; with y pointing down a positive
// angle turns counter-clockwise as seen), folded into a matrix by recompute.
struct Transform {
    float centerx = 0, centery = 0;
    float posx = 0, posy = 0;
    float scalex = 1, scaley = 1;
    float angle = 0;
    // m11 m12 m13 / m21 m22 m23 / m31 m32 m33; identity until the first recompute.
    float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    void recompute();
    PointF apply(float x, float y) const;
};

struct TrackKey {
    int32_t time = 0; // in the unit of the time given to update
    float value1 = 0, value2 = 0;
};

// The keys that bracket a time, and the time after wrapping.
struct KeySpan {
    int32_t lo = 0, hi = 0;
    int32_t time = 0;
};

// A key track: keys ascending by time; a looping track repeats with the
// period of its last key's time.
struct KeyTrack {
    std::vector<TrackKey> keys;
    bool loop = true;

    int32_t keycount() const { return int32_t(keys.size()); }
    const TrackKey* key(int32_t i) const { return i >= 0 && i < keycount() ? &keys[size_t(i)] : nullptr; }
    std::optional<KeySpan> search(int32_t time) const;
    // value1 and value2 at the time, interpolated between the bracketing keys;
    // nothing without keys.
    std::optional<PointF> valueat(int32_t time) const;
};

class SceneElement {
public:
    SceneElement() = default;
    SceneElement(const SceneElement&) = delete;
    SceneElement& operator=(const SceneElement&) = delete;
    virtual ~SceneElement() = default;

    // Runs the key tracks for a positive time, then recomputes the matrix.
    virtual void update(int32_t time);
    // Draws the element's axes: lines from (100, 0) to the origin and on to (0, 100).
    virtual void paint(Bitmap& bitmap);

    Transform transform;
    KeyTrack poskeys;   // value1, value2: x, y
    KeyTrack anglekeys; // value1: angle
    Color pen;       // colour of drawn lines; black, as a new canvas's pen
};

// Owns its elements; updates its own tracks and transform, then each element
// in order, and paints them in order so that later ones cover earlier ones.
// Its transform is not applied to its elements.
class SceneGroup : public SceneElement {
public:
    void update(int32_t time) override;
    void paint(Bitmap& bitmap) override;

    void add(std::unique_ptr<SceneElement> element);
    int32_t count() const { return int32_t(elements.size()); }
    SceneElement* get(int32_t i) const { return i >= 0 && i < count() ? elements[size_t(i)].get() : nullptr; }

    std::vector<std::unique_ptr<SceneElement>> elements;
};

// A point rounded to whole pixels, halves to even; values beyond reach of any
// bitmap are held at a distance that keeps line arithmetic exact.
Point roundpoint(PointF p);

// A one-pixel line from a up to b, b itself left out (the canvas's LineTo),
// clipped to a 3- or 4-byte bitmap; only the visible part is walked.
void drawline(Bitmap& bitmap, Point a, Point b, Color pen);

} // namespace mirvo
