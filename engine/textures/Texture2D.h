#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/image/Image.h"
#include "engine/image/PixelFormat.h"
#include "engine/image/PixelView.h"
#include "engine/textures/TextureObserver.h"

namespace engine {

// A picture that nodes draw from. Its texels stay in memory for the texture's whole life (the renderers
// draw from them): premultiplied alpha, rows top to bottom, in the texture's pixel format. They are made
// once from a straight-alpha image and never change afterwards, so a backend may keep an upload of them
// under the texture's name.
//
// A texture may be made without texels (create()): the texture cache hands such a placeholder out while
// its image is still loading and gives it its texels later (initWithImage). Main thread only.
class Texture2D : public Ref {
public:
    // A texture of the image's pixels in `format` (autoreleased); null for an empty image.
    static Texture2D* createWithImage(Image image, PixelFormat format = PixelFormat::RGBA8888);
    // A texture without texels yet (autoreleased).
    static Texture2D* create();

    ~Texture2D() override;

    // Gives a texture without texels the image's pixels in `format`. False, and nothing changes, when the
    // texture already has texels or the image is empty.
    bool initWithImage(Image image, PixelFormat format);
    bool hasPixels() const { return !texels_.empty(); }

    // Unique per texture object, from a process-wide counter: never 0, never reused.
    unsigned int getName() const { return name_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const;
    PixelFormat getPixelFormat() const { return format_; }
    // The texels (null data while the texture has none).
    PixelView getPixels() const;
    // Bytes the texels take.
    size_t getMemorySize() const { return texels_.size(); }

    // Observers are told when this texture is destroyed; an observer added twice is told once.
    void addObserver(TextureObserver* observer);
    void removeObserver(TextureObserver* observer);

protected:
    Texture2D();

private:
    unsigned int name_;
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8888;
    std::vector<unsigned char> texels_;
    std::vector<TextureObserver*> observers_;  // not owned
};

}  // namespace engine
