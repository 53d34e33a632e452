// What a frame draws: textured, coloured triangles in design points, batched by texture and blend mode.
// The tree appends to a DrawList while it is visited; a renderer backend submits the batches.
#pragma once

#include "engine/geometry.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// A picture known to the graphics backend. Its size is the image's size in pixels (1 pixel = 1 point).
class Texture {
  public:
    Texture(std::string name, int width, int height)
        : name_(std::move(name)), width_(width), height_(height) {
        ++live_;
        liveBytes_ += bytes();
    }
    virtual ~Texture() {
        --live_;
        liveBytes_ -= bytes();
    }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    // Every texture alive in the process, and the bytes their pixels take at 4 bytes a pixel (the memory
    // report of long runs).
    static long liveCount() { return live_; }
    static long long liveBytes() { return liveBytes_; }
    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {float(width_), float(height_)}; }
    // True for pictures without any transparent pixel: they can be drawn without blending.
    bool opaque() const { return opaque_; }
    void setOpaque(bool o) { opaque_ = o; }

  protected:
    void setSize(int w, int h) {
        liveBytes_ -= bytes();
        width_ = w, height_ = h;
        liveBytes_ += bytes();
    }

  private:
    long long bytes() const { return width_ > 0 && height_ > 0 ? 4LL * width_ * height_ : 0; }
    // Atomic: a picture may be decoded on another thread.
    inline static std::atomic<long> live_ = 0;
    inline static std::atomic<long long> liveBytes_ = 0;

    std::string name_;
    int width_, height_;
    bool opaque_ = false;
};

enum class Blend : uint8_t { Alpha, Additive, None };

struct Vertex {
    float x, y; // design points, y up
    Color4 color;
    float u, v; // texture coordinates, v = 0 at the top of the picture
};

class DrawList {
  public:
    struct Batch {
        const Texture* texture; // null: untextured (a coloured shape)
        Blend blend;
        int firstIndex;
        int indexCount;
    };

    void clear() {
        vertices_.clear();
        indices_.clear();
        batches_.clear();
    }
    // A quad given as bottom-left, bottom-right, top-left, top-right.
    void addQuad(const Texture* texture, Blend blend, const Vertex (&q)[4]) {
        int base = int(vertices_.size());
        vertices_.insert(vertices_.end(), q, q + 4);
        const int idx[6] = {base, base + 1, base + 2, base + 1, base + 3, base + 2};
        append(texture, blend, idx, 6);
    }
    void addTriangles(const Texture* texture, Blend blend, const Vertex* v, int count) {
        int base = int(vertices_.size());
        vertices_.insert(vertices_.end(), v, v + count);
        for (int i = 0; i < count; ++i)
            indexScratch_.push_back(base + i);
        append(texture, blend, indexScratch_.data(), count);
        indexScratch_.clear();
    }

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<Batch>& batches() const { return batches_; }

  private:
    // Adjacent draws with the same texture and blend mode merge into one batch.
    void append(const Texture* texture, Blend blend, const int* idx, int n) {
        if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend)
            batches_.push_back({texture, blend, int(indices_.size()), 0});
        indices_.insert(indices_.end(), idx, idx + n);
        batches_.back().indexCount += n;
    }

    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Batch> batches_;
    std::vector<int> indexScratch_;
};

} // namespace eng
