/*
 * Resolves the sprite name to an asset path and fetches the image through the PNG cache.
 */
#include "platform/ui/UIImage.h"

#include "platform/core/Assets.h"

namespace arc {

ImagePtr UIImage::spriteImage() const {
  if (sprite.empty()) return nullptr;
  return loadPngCached(Assets::instance().resolve(sprite));
}

}  // namespace arc
