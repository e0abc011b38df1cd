#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/nodes/DrawContext.h"
#include "engine/render/Image.h"

namespace engine {

// A decoded picture that nodes draw from. Its RGBA pixels stay in memory for the texture's whole life:
// the software renderer draws from them and colour work on loaded pictures reads them.
class Texture2D : public Ref {
public:
    // A texture that takes over the image's pixels (autoreleased); null for an empty image.
    static Texture2D* createWithImage(Image image);

    int getPixelsWide() const { return image_.getWidth(); }
    int getPixelsHigh() const { return image_.getHeight(); }
    Size getContentSize() const;
    const Image& getImage() const { return image_; }
    PixelView getPixels() const { return image_.view(); }

protected:
    explicit Texture2D(Image image);

private:
    Image image_;
};

}  // namespace engine
