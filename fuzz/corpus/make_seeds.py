#!/usr/bin/env python3
"""Writes the valid seed inputs of the settings fuzz targets into fuzz/corpus/<target>/.

Reproducers of past faults sit beside them, named after what they broke, and are kept by hand.
Usage: fuzz/corpus/make_seeds.py [device data file, default build/fuzz/resources/vemrend6.dat]
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def u16(b, at, v):
    struct.pack_into("<H", b, at, v & 0xFFFF)


def u32(b, at, v):
    struct.pack_into("<I", b, at, v & 0xFFFFFFFF)


def text(b, at, s):
    b[at:at + 2 * len(s)] = s.encode("utf-16-le")


def template(public_size=220, spec_version=0x0401):
    """The driver's default record with its public part cut to `public_size` bytes."""
    b = bytearray(220 + 2748)
    text(b, 0, "USER")
    u16(b, 64, spec_version)
    u16(b, 66, 0x0600)
    u16(b, 68, 220)
    u16(b, 70, 2748)
    u32(b, 72, 0x0001051F)
    for at, v in [(76, 1), (78, 256), (80, 1300), (82, 786), (84, 100), (86, 1), (90, 0xFFFC),
                  (92, 1), (94, 1)]:
        u16(b, at, v)
    text(b, 102, "USER")
    u32(b, 172, 786)
    u32(b, 176, 1300)
    b[220:224] = b"MDMV"
    u32(b, 224, 0x1010)
    u32(b, 228, 0x28)
    u32(b, 248, 1)
    for at, v in [(260, 24), (266, 10000), (268, 10000), (270, 10000), (274, 10000)]:
        u16(b, at, v)
    if public_size != 220:
        b = b[:public_size] + b[220:]
        u16(b, 68, public_size)
    return bytes(b)


def stock(number, name, width, length, flags):
    b = bytearray(112)
    u32(b, 0, number)
    text(b, 4, name)
    struct.pack_into("<6i", b, 68, width, length, 0, 0, 0, 0)
    u32(b, 92, flags)
    return bytes(b)


def write(target, name, data):
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    full = template()
    old188 = template(188, 0x0320)
    old212 = template(212, 0x0400)
    public_only = bytearray(full[:220])
    u16(public_only, 70, 0)
    stocks = stock(256, "USER", 80000, 130000, 0x80000004) + \
        stock(257, "Receipt 80", 80000, 200000, 0x80000014) + \
        stock(258, "Label 60x40", 60000, 40000, 0x80000011)

    for name, record in [("full-record", full), ("size-188", old188), ("size-212", old212),
                         ("public-part-only", bytes(public_only))]:
        write("settings_devmode_file_fuzz", name, record)
        # No installed paper, no stock list, then the record.
        write("settings_merge_fuzz", name, b"\x00\x00\x00" + record)
    installed = bytearray(stocks[112:224])  # the second stock, as "InstalledForm" lays it out
    installed[0:68] = bytes(68)
    text(installed, 0, "Receipt 80")
    write("settings_merge_fuzz", "stocks-and-installed-paper",
          b"\x01" + bytes(installed) + struct.pack("<H", len(stocks)) + stocks + full)

    write("settings_stock_list_fuzz", "three-stocks", stocks)

    for name, assignment, record in [
            ("private-number", "caContrast=20", full), ("hex-number", "languageIndex=0x3", full),
            ("negative-number", "feedOffset=-150", full), ("public-field", "dmCopies=2", full),
            ("text", "userCommands[2]=SIZE 60 mm,40 mm", full),
            ("form-name", "dmFormName=Receipt 80", old188),
            ("header-only", "dmOrientation=2", full[:76]),
            ("outside-private-part", "feedAfterDistance=5", bytes(public_only))]:
        write("settings_record_fields_fuzz", name, assignment.encode() + b"\n" + record)

    for name, identification in [
            ("escpos", "MFG:Kalto;MDL:KTL-PR100;CMD:ESC/POS;CLS:PRINTER;"),
            ("label", "MANUFACTURER:Kalto;MODEL:KTL-LB200;COMMAND SET:TSPL,ZPL;"),
            ("no-model", "MFG:Kalto;CMD:ZPL;")]:
        write("settings_device_id_fuzz", name, identification.encode())

    with open(os.path.join(ROOT, "resources", "models.json"), "rb") as f:
        write("settings_model_fuzz", "models.json", f.read())
    data_file = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        ROOT, "build", "fuzz", "resources", "vemrend6.dat")
    if os.path.exists(data_file):
        with open(data_file, "rb") as f:
            write("settings_device_data_fuzz", "vemrend6.dat", f.read())


if __name__ == "__main__":
    main()
