#pragma once
// Loads each image once. Paths are resolved through the file search paths; the cache keeps a
// reference to every texture until it is removed.

#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Texture.h"

namespace mv {

class RenderBackend;

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of an image file (loaded on first use); null when it cannot be read.
    Texture* addImage(const std::string& path);
    // Registers a texture made elsewhere under key.
    void addTexture(const std::string& key, Texture* texture);
    Texture* getTextureForKey(const std::string& path) const;
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& path);
    void removeAllTextures();
    size_t size() const { return textures_.size(); }
    // Lets the pixels decoded ahead for images nothing holds or has drawn go (see
    // Texture::letDecodeAheadGo), and the backend's copies of images from files that nothing
    // holds (drawn again, they decode from their files); the director asks for it once a scene
    // has gone.
    void letUnusedDecodesGo(RenderBackend* backend);
    // Hands every image in use whose pixels have been decoded ahead to the backend now (see
    // RenderBackend::uploadTexture), so they are not held twice over later, beside the GPU's
    // copy, while much else is in memory.
    void uploadDecodedAhead(RenderBackend& backend);

private:
    std::string keyFor(const std::string& path) const;
    std::map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace mv
