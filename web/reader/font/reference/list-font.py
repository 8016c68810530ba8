#!/usr/bin/python3
"""Reference listing for realFonts.test.ts: fontTools opens the font (and unpacks
WOFF), but the character map and the glyph names are decoded from the raw table
bytes, because fontTools drops codes that land on glyph 0, invents names for
unnamed glyphs and renames duplicates, none of which our reader does."""
import json
import struct
import sys

from fontTools.cffLib import parseCharset, parseCharset0, readCard8
from fontTools.ttLib import TTFont
from fontTools.ttLib.standardGlyphOrder import standardGlyphOrder as MAC_NAMES

UNICODE_ENCODINGS = {(3, 0), (3, 1), (3, 10), (0, 0), (0, 1), (0, 2), (0, 3), (0, 4)}
MAX_CODE = 0x10FFFF


def u16(data, at):
    return struct.unpack_from(">H", data, at)[0]


def code_to_glyph(cmap):
    records = [struct.unpack_from(">HHI", cmap, 4 + 8 * i) for i in range(u16(cmap, 2))]
    chosen = next((r for r in reversed(records) if r[:2] in UNICODE_ENCODINGS), None)
    if chosen is None:
        raise ValueError("no Unicode character map")
    at = chosen[2]
    fmt = u16(cmap, at)
    mapping = {}
    if fmt == 4:
        seg_count = u16(cmap, at + 6) // 2
        ends, starts, deltas, range_offsets = (at + 14 + k * 2 * seg_count + (2 if k else 0) for k in range(4))
        for s in range(seg_count - 1):  # the closing 0xFFFF segment maps nothing
            start, end = u16(cmap, starts + 2 * s), u16(cmap, ends + 2 * s)
            delta, range_offset = u16(cmap, deltas + 2 * s), u16(cmap, range_offsets + 2 * s)
            for code in range(start, end + 1):
                if range_offset == 0:
                    glyph = (code + delta) & 0xFFFF
                else:
                    glyph = u16(cmap, range_offsets + 2 * s + range_offset + 2 * (code - start))
                    glyph = (glyph + delta) & 0xFFFF if glyph else 0
                mapping[code] = glyph
    elif fmt == 12:
        for g in range(struct.unpack_from(">I", cmap, at + 12)[0]):
            start, end, glyph = struct.unpack_from(">III", cmap, at + 16 + 12 * g)
            for code in range(start, min(end, MAX_CODE) + 1):
                mapping[code] = glyph + code - start
    else:
        raise ValueError(f"character map format {fmt}")
    return mapping


def post_names(post, count):
    version = struct.unpack_from(">I", post, 0)[0]
    if version == 0x00010000:
        return MAC_NAMES[:count]
    if version == 0x00025000:
        n = min(u16(post, 32), count)
        return [MAC_NAMES[i + struct.unpack_from(">b", post, 34 + i)[0]] for i in range(n)]
    if version != 0x00020000:
        return []
    n = min(u16(post, 32), count)
    indices = struct.unpack_from(f">{n}H", post, 34)
    own, at = [], 34 + 2 * u16(post, 32)
    while at < len(post) and at + 1 + post[at] <= len(post):
        own.append(post[at + 1 : at + 1 + post[at]].decode("latin-1"))
        at += 1 + post[at]
    return [MAC_NAMES[i] if i < 258 else own[i - 258] if i - 258 < len(own) else None for i in indices]


def cff_names(font):
    top = font["CFF "].cff.topDictIndex[0]
    if hasattr(top, "ROS"):
        return [f"gid{i}" for i in range(top.numGlyphs)]
    offset = top.rawDict.get("charset", 0)
    if offset <= 2:
        return top.charset  # predefined charsets hold no duplicates
    # fontTools' own charset is de-duplicated with "#n" suffixes; parse it again raw.
    top.file.seek(offset)
    fmt = readCard8(top.file)
    if fmt == 0:
        return parseCharset0(top.numGlyphs, top.file, top.strings, False)
    return parseCharset(top.numGlyphs, top.file, top.strings, False, fmt)


def family(font):
    text = None
    for rec in font["name"].names if "name" in font else []:
        key = (rec.platformID, rec.platEncID, rec.langID)
        if rec.nameID == 1 and key in {(3, 1, 0x409), (3, 10, 0x409)}:
            text = rec.string.decode("utf_16_be", "replace")
        elif rec.nameID == 1 and key == (1, 0, 0):
            text = rec.string.decode("mac_roman", "replace")
    return text


def listing(path):
    font = TTFont(path, lazy=True)
    if "CFF " in font:
        names = cff_names(font)
        count = len(names)
    else:
        count = font["maxp"].numGlyphs
        names = post_names(font.reader["post"], count) if "post" in font.reader else []
    smallest = {}
    for code, glyph in code_to_glyph(font.reader["cmap"]).items():
        if code <= MAX_CODE and code < smallest.get(glyph, MAX_CODE + 1):
            smallest[glyph] = code
    fonts = [
        {"name": names[i], "code": smallest[i]}
        for i in range(min(count, len(names)))
        if names[i] and smallest.get(i)
    ]
    return {"path": path, "fonts": fonts, "family": family(font)}


if __name__ == "__main__":
    for arg in sys.argv[1:]:
        print(json.dumps(listing(arg)))
