#!/usr/bin/python3
"""Writes the particle emitters under RESOURCES/res/particles/ (XML property lists).

Usage: particles.py RESOURCES_DIR
"""
import os
import sys


def emitter(**keys):
    return keys


def rgba(prefix, r, g, b, a):
    return {prefix + "Red": r, prefix + "Green": g, prefix + "Blue": b, prefix + "Alpha": a}


EMITTERS = {
    # Soft motes in the menus' colours, drifting up over the whole play background; they show
    # through the light tiles only.
    "particle_color": dict(
        maxParticles=46, duration=-1, lifespan=9.0, lifespanVariance=3.0, angle=90,
        angleVariance=25, speed=55, speedVariance=25, positionVarianceX=640,
        positionVarianceY=1120, startSize=60, startSizeVariance=30, endSize=120,
        endSizeVariance=40, **rgba("startColor", 0.72, 0.66, 0.86, 0.36),
        **rgba("startColorVariance", 0.28, 0.3, 0.14, 0.14),
        **rgba("finishColor", 0.62, 0.78, 1.0, 0.0), additive=False),
    # The candle's flame: warm, glowing, rising and shrinking.
    "fire1": dict(
        maxParticles=60, duration=-1, lifespan=0.7, lifespanVariance=0.2, angle=90,
        angleVariance=8, speed=160, speedVariance=40, positionVarianceX=10,
        positionVarianceY=4, gravityY=60, startSize=120, startSizeVariance=30, endSize=20,
        **rgba("startColor", 1.0, 0.62, 0.2, 0.8),
        **rgba("startColorVariance", 0.0, 0.1, 0.1, 0.1),
        **rgba("finishColor", 1.0, 0.2, 0.05, 0.0), additive=True),
    # Splinters of a glass pane knocked off by the first tap.
    "glass": dict(
        maxParticles=40, duration=0.08, emissionRate=500, lifespan=0.6, lifespanVariance=0.2,
        angle=90, angleVariance=180, speed=500, speedVariance=200, gravityY=-1600,
        startSize=26, startSizeVariance=12, endSize=8, startRotationVariance=180,
        endRotationVariance=360, **rgba("startColor", 0.85, 0.95, 1.0, 1.0),
        **rgba("startColorVariance", 0.1, 0.05, 0.0, 0.0),
        **rgba("finishColor", 0.75, 0.9, 1.0, 0.0), additive=False),
    # Confetti bursting from a new best score.
    "explode": dict(
        maxParticles=120, duration=0.15, emissionRate=800, lifespan=1.2, lifespanVariance=0.4,
        angle=90, angleVariance=180, speed=700, speedVariance=300, gravityY=-900,
        startSize=30, startSizeVariance=14, endSize=14, startRotationVariance=180,
        endRotationVariance=360, **rgba("startColor", 0.75, 0.5, 0.5, 1.0),
        **rgba("startColorVariance", 0.25, 0.5, 0.5, 0.0),
        **rgba("finishColor", 1.0, 0.9, 0.4, 0.0), additive=False),
    # The puff of dust when a stamp comes down.
    "fog": dict(
        maxParticles=40, duration=0.12, emissionRate=350, lifespan=0.7, lifespanVariance=0.2,
        angle=90, angleVariance=180, speed=220, speedVariance=80, startSize=60,
        startSizeVariance=20, endSize=160, endSizeVariance=40,
        **rgba("startColor", 0.92, 0.9, 0.88, 0.7), **rgba("finishColor", 0.95, 0.95, 0.95, 0.0),
        additive=False),
}


def value_xml(v):
    if isinstance(v, bool):
        return "<true/>" if v else "<false/>"
    if isinstance(v, int):
        return "<integer>%d</integer>" % v
    if isinstance(v, float):
        return "<real>%s</real>" % repr(v)
    return "<string>%s</string>" % v


def main():
    out = os.path.join(sys.argv[1], "res", "particles")
    os.makedirs(out, exist_ok=True)
    for name, keys in EMITTERS.items():
        keys = dict(keys)
        keys.setdefault("texture", "")
        lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]
        for k in sorted(keys):
            v = keys[k]
            if isinstance(v, int) and not isinstance(v, bool) and k not in ("maxParticles",):
                v = float(v)
            lines.append("  <key>%s</key>%s" % (k, value_xml(v)))
        lines += ["</dict>", "</plist>"]
        with open(os.path.join(out, name + ".plist"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
