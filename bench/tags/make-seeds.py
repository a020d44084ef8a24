#!/usr/bin/env python3
"""Writes a few small MP3 files with tags of every version and form, as fuzzing seeds."""
import os
import sys
import zlib

def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])

def tag(version, body, flags=0, padding=0):
    return b"ID3" + bytes([version, 0, flags]) + syncsafe(len(body) + padding) + body + b"\0" * padding

def f22(fid, content):
    return fid + len(content).to_bytes(3, "big") + content

def f23(fid, content, fmt=0):
    return fid + len(content).to_bytes(4, "big") + bytes([0, fmt]) + content

def f24(fid, content, fmt=0):
    return fid + syncsafe(len(content)) + bytes([0, fmt]) + content

audio = (b"\xff\xfb\x90\x64" + bytes(range(200))) * 3
v1 = b"TAG" + b"Title".ljust(30) + b"Artist".ljust(30) + b"Album".ljust(30) + b"1999" + b"c".ljust(28) + b"\0\x05\x11"
packed = zlib.compress(b"\0Packed")
unsync_body = f23(b"APIC", b"\0image/png\0\x03\0\xff\x00\xff\xe0")
seeds = {
    "v22": tag(2, f22(b"TT2", b"\0Title") + f22(b"COM", b"\0eng\0Comment") + f22(b"PIC", b"\0PNG\x03\0data")),
    "v23": tag(3, f23(b"TIT2", b"\x01\xff\xfeT\0i\0") + f23(b"COMM", b"\0eng\0Text") + f23(b"TCON", b"\0(17)Rock")
               + f23(b"PCNT", b"\0\0\0\x05") + f23(b"WXXX", b"\0\0http://x") + f23(b"TIT2", b"\0" + packed[:0])
               + f23(b"TALB", len(b"\0Packed").to_bytes(4, "big") + packed, 0x80), padding=64) + audio + v1,
    "v23-unsync-ext": tag(3, b"\0\0\0\x06" + b"\0" * 6 + unsync_body.replace(b"\xff", b"\xff\x00"), 0xC0) + audio,
    "v24": tag(4, b"\0\0\0\x06\x01\x00" + f24(b"TIT2", b"\x03Ti\xc3\xa9") + f24(b"TXXX", b"\x02\0d\0\0\0v")
               + f24(b"TALB", syncsafe(7) + packed, 0x09) + f24(b"USLT", b"\0eng\0words", 0x02), 0x50) + audio + b"3DI" + b"\0" * 7,
}
os.makedirs(sys.argv[1], exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(sys.argv[1], name + ".mp3"), "wb") as out:
        out.write(data)
