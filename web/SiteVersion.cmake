# Writes the service worker with the built site's version: a digest of the files it caches, so
# that every change to the site is a new cache. Run as: cmake -DSITE=dir -DSOURCE=sw.js.in -P
set(digests "")
foreach(name index.html miravel.js miravel.wasm miravel.data miravel-audio-worklet.js icon.png
             manifest.webmanifest)
  file(MD5 ${SITE}/${name} digest)
  string(APPEND digests ${digest})
endforeach()
string(MD5 version "${digests}")
string(SUBSTRING ${version} 0 12 MIRAVEL_SITE_VERSION)
configure_file(${SOURCE} ${SITE}/sw.js @ONLY)
