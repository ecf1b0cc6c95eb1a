#pragma once
// Loads each image once. Paths are resolved through the file search paths; the cache keeps a
// reference to every texture until it is removed.

#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Texture.h"

namespace mv {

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

private:
    std::string keyFor(const std::string& path) const;
    std::map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace mv
