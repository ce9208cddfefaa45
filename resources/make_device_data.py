#!/usr/bin/env python3
"""Writes the device data file from its field-by-field description (standard library only).

Usage: make_device_data.py DESCRIPTION OUTPUT
"""
import re
import struct
import sys

HEADER_SIZE = 360
NUMBER_FORMATS = {"u16": "<H", "i16": "<h", "u32": "<I", "i32": "<i"}


class DescriptionError(Exception):
    pass


def encode(kind, value, where):
    if kind in NUMBER_FORMATS:
        try:
            return struct.pack(NUMBER_FORMATS[kind], int(value, 0))
        except (ValueError, struct.error) as e:
            raise DescriptionError(f"{where}: {value!r} is not a {kind}: {e}")
    if kind == "tag4":
        tag = value.encode("ascii")
        if len(tag) != 4:
            raise DescriptionError(f"{where}: a tag is exactly four characters")
        return tag
    sized = re.fullmatch(r"(text|zero)(\d+)", kind)
    if not sized:
        raise DescriptionError(f"{where}: unknown type {kind!r}")
    size = int(sized.group(2))
    if sized.group(1) == "zero":
        if int(value, 0) != 0:
            raise DescriptionError(f"{where}: a zero field holds 0")
        return bytes(size)
    text = value.encode("ascii")
    if len(text) >= size:
        raise DescriptionError(f"{where}: text longer than {size - 1} bytes")
    return text.ljust(size, b"\0")


def build(lines):
    out = bytearray()
    for number, line in enumerate(lines, 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        parts = line.split(None, 3)
        if len(parts) != 4:
            raise DescriptionError(f"line {number}: expected offset, type, name and value")
        offset, kind, name, value = parts
        where = f"line {number} ({name})"
        if int(offset, 0) != len(out):
            raise DescriptionError(f"{where}: offset {offset}, but the previous field ends at {len(out)}")
        out += encode(kind, value, where)
    if len(out) != HEADER_SIZE:
        raise DescriptionError(f"the header is {len(out)} bytes, not {HEADER_SIZE}")
    return bytes(out)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        with open(argv[1], encoding="ascii") as f:
            data = build(f.readlines())
    except (OSError, DescriptionError) as e:
        print(f"make_device_data.py: {argv[1]}: {e}", file=sys.stderr)
        return 1
    with open(argv[2], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
