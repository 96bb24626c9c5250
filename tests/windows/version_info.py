#!/usr/bin/env python3
"""Prints what a Windows version resource (VS_VERSIONINFO, from wrestool -x --raw
--type=16) on stdin says, one "name=value" a line: the fixed part's file and product
versions (fixed.FileVersion, fixed.ProductVersion) and every string of its string tables
(StringFileInfo/LANGUAGE/NAME). Fails on a resource that is not well formed."""
import struct
import sys


def fail(message):
    sys.exit(f"version_info.py: {message}")


def read_block(data, offset):
    """One block: (key, value bytes, is text, children), and the offset after it."""
    if offset + 6 > len(data):
        fail("a block runs past the end")
    length, value_length, value_type = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    if length < 6 or end > len(data):
        fail("a block has a wrong length")
    key_start = offset + 6
    key_end = key_start
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
        if key_end >= end:
            fail("a key has no end")
    key = data[key_start:key_end].decode("utf-16-le")
    value_start = (key_end + 2 + 3) & ~3
    # A text value's length counts UTF-16 units, a binary one's bytes.
    value_size = value_length * 2 if value_type == 1 else value_length
    value = data[value_start:value_start + value_size]
    children = []
    child = (value_start + value_size + 3) & ~3
    while child < end:
        block, child = read_block(data, child)
        children.append(block)
        child = (child + 3) & ~3
    return (key, value, value_type == 1, children), end


def text(value):
    return value.decode("utf-16-le").rstrip("\0")


def main():
    data = sys.stdin.buffer.read()
    (key, value, _, children), _ = read_block(data, 0)
    if key != "VS_VERSION_INFO":
        fail(f"the resource is {key!r}, not VS_VERSION_INFO")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", value)
    if signature != 0xFEEF04BD:
        fail("the fixed part has no signature")
    for name, ms, ls in (("FileVersion", file_ms, file_ls), ("ProductVersion", product_ms, product_ls)):
        print(f"fixed.{name}={ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")
    for child_key, _, _, tables in children:
        if child_key != "StringFileInfo":
            continue
        for language, _, _, strings in tables:
            for name, string, _, _ in strings:
                print(f"StringFileInfo/{language}/{name}={text(string)}")


main()
