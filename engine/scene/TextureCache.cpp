/*
 * Keeps a map from resolved file paths, or names callers choose, to shared textures, and holds one
 * counted reference to each entry. Lookups resolve a path the same way loading does, so different
 * spellings of one file meet at one key. The two sweeps read the reference count: 1 means only the
 * map holds the texture.
 */
#include "engine/scene/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderBackend.h"

namespace mv {

TextureCache* TextureCache::getInstance() {
    static TextureCache* cache = new TextureCache();
    return cache;
}

std::string TextureCache::keyFor(const std::string& path) const {
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    return full.empty() ? path : full;
}

// The result is borrowed: a caller that keeps it past removal from the cache needs its own
// reference. A failed load is not remembered, so the next call tries the file again.
Texture* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string key = keyFor(path);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    Texture* t = Texture::createFromFile(key);
    if (!t) log("TextureCache: cannot read %s", path.c_str());
    if (t) textures_[key] = t;
    return t;
}

void TextureCache::addTexture(const std::string& key, Texture* texture) {
    if (texture) textures_[key] = texture;
}

// The key is tried as given first, because addTexture stores its names unresolved.
Texture* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    if (it == textures_.end()) it = textures_.find(keyFor(path));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::letUnusedDecodesGo(RenderBackend* backend) {
    for (auto& entry : textures_) {
        Texture* t = entry.second.get();
        if (t->getReferenceCount() != 1) continue;
        t->letDecodeAheadGo();
        // This must follow letDecodeAheadGo, which can change what holdsPixels answers.
        if (backend && t->isFromFile() && !t->holdsPixels()) backend->releaseTexture(t);
    }
}

void TextureCache::uploadDecodedAhead(RenderBackend& backend) {
    for (auto& entry : textures_) {
        Texture* t = entry.second.get();
        if (t->getReferenceCount() > 1 && t->isDecodedAhead()) backend.uploadTexture(t);
    }
}

// Walks the whole map, since one texture may be registered under several keys.
void TextureCache::removeTexture(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second == texture)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    if (!textures_.erase(path)) textures_.erase(keyFor(path));
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

}  // namespace mv
