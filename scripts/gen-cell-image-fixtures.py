#!/usr/bin/env python3
"""Makes the small image files of cell/tests/data and records what ImageMagick's
`identify` says about each in cell/tests/data/fixtures.tsv (name, frames, width,
height, delays in 1/100 s). The animated PNG is assembled here from zlib
streams, since the installed ImageMagick cannot write one; its row in the table
comes from the assembly.

Needs ImageMagick (/usr/bin/convert, /usr/bin/identify). Re-run to regenerate:

  scripts/gen-cell-image-fixtures.py
"""
import pathlib
import struct
import subprocess
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "cell" / "tests" / "data"
CONVERT = "/usr/bin/convert"
IDENTIFY = "/usr/bin/identify"


def convert(*args):
    subprocess.run([CONVERT, *args], check=True)


def identify(path):
    out = subprocess.run([IDENTIFY, "-format", "%w %h %T\n", str(path)], check=True,
                         capture_output=True, text=True).stdout.split("\n")
    rows = [line.split() for line in out if line.strip()]
    width, height = rows[0][0], rows[0][1]
    delays = ",".join(r[2] for r in rows)
    return len(rows), int(width), int(height), delays


def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))


def rgba_rows(width, height, pixel):
    raw = b""
    for y in range(height):
        raw += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))
    return zlib.compress(raw)


def make_apng(path):
    """A 4x4 animation of three frames: a red canvas, a half-transparent blue
    2x2 square blended over it at (1,1), then a green 2x2 square at (2,2)
    replacing the pixels, with background disposal."""
    w, h = 4, 4
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"acTL", struct.pack(">II", 3, 0))
    seq = 0

    def fctl(fw, fh, x, y, num, den, dispose, blend):
        nonlocal seq
        data = struct.pack(">IIIIIHHBB", seq, fw, fh, x, y, num, den, dispose, blend)
        seq += 1
        return chunk(b"fcTL", data)

    def fdat(data):
        nonlocal seq
        out = chunk(b"fdAT", struct.pack(">I", seq) + data)
        seq += 1
        return out

    png += fctl(w, h, 0, 0, 1, 10, 0, 0)
    png += chunk(b"IDAT", rgba_rows(w, h, lambda x, y: (255, 0, 0, 255)))
    png += fctl(2, 2, 1, 1, 20, 100, 1, 1)
    png += fdat(rgba_rows(2, 2, lambda x, y: (0, 0, 255, 128)))
    png += fctl(2, 2, 2, 2, 3, 0, 0, 0)
    png += fdat(rgba_rows(2, 2, lambda x, y: (0, 255, 0, 255)))
    png += chunk(b"IEND", b"")
    path.write_bytes(png)
    return 3, w, h, "10,20,3"


def riff_chunks(data):
    pos = 12
    out = {}
    while pos + 8 <= len(data):
        kind = data[pos:pos + 4]
        size = int.from_bytes(data[pos + 4:pos + 8], "little")
        out[kind] = data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
    return out


def webp_chunk(kind, data):
    pad = b"\x00" if len(data) & 1 else b""
    return kind + struct.pack("<I", len(data)) + data + pad


def make_webp_anim(path):
    """A 4x3 animation: a red frame for 150 ms, then a 2x2 blue square at
    (2,0) drawn over it for 250 ms. The frames' bitstreams come from
    ImageMagick's lossless still encoder; the container is assembled here,
    since ImageMagick writes one delay for every frame."""
    frames = []
    for size, colour in (("4x3", "red"), ("2x2", "blue")):
        tmp = DATA / "frame.webp"
        convert("-size", size, "xc:" + colour, "-define", "webp:lossless=true", str(tmp))
        frames.append(riff_chunks(tmp.read_bytes())[b"VP8L"])
        tmp.unlink()

    def anmf(x, y, w, h, duration, flags, bitstream):
        header = ((x // 2).to_bytes(3, "little") + (y // 2).to_bytes(3, "little") +
                  (w - 1).to_bytes(3, "little") + (h - 1).to_bytes(3, "little") +
                  duration.to_bytes(3, "little") + bytes([flags]))
        return webp_chunk(b"ANMF", header + webp_chunk(b"VP8L", bitstream))

    body = b"WEBP"
    vp8x = bytes([0x02 | 0x10, 0, 0, 0]) + (4 - 1).to_bytes(3, "little") + (3 - 1).to_bytes(3, "little")
    body += webp_chunk(b"VP8X", vp8x)
    body += webp_chunk(b"ANIM", bytes([0, 0, 0, 0]) + (0).to_bytes(2, "little"))
    body += anmf(0, 0, 4, 3, 150, 0x02, frames[0])  # no blend, no dispose
    body += anmf(2, 0, 2, 2, 250, 0x00, frames[1])  # blend, no dispose
    path.write_bytes(b"RIFF" + struct.pack("<I", len(body)) + body)


def main():
    DATA.mkdir(parents=True, exist_ok=True)
    rows = []

    def add(name, record=None):
        path = DATA / name
        rows.append((name, *(record or identify(path))))

    convert("-size", "5x3", "gradient:red-blue", "-alpha", "set", "-channel", "A",
            "-evaluate", "set", "50%", "+channel", "PNG32:" + str(DATA / "still.png"))
    add("still.png")
    convert("-size", "6x4", "gradient:white-black", "-depth", "16", "PNG48:" + str(DATA / "deep.png"))
    add("deep.png")
    convert("-seed", "1", "-size", "7x5", "plasma:fractal", "-quality", "90",
            str(DATA / "photo.jpg"))
    add("photo.jpg")
    convert("-size", "3x2", "xc:cyan", "-colorspace", "CMYK", str(DATA / "cmyk.jpg"))
    add("cmyk.jpg")
    convert("-delay", "10", "-size", "4x4", "xc:red",
            "-delay", "20", "(", "-size", "2x2", "xc:yellow", "-set", "page", "4x4+1+1", ")",
            "-delay", "30", "-dispose", "Background", "-size", "4x4", "xc:blue",
            "-loop", "0", str(DATA / "anim.gif"))
    add("anim.gif")
    convert("-size", "3x3", "xc:green", "-interlace", "GIF", str(DATA / "one-frame.gif"))
    add("one-frame.gif")
    make_webp_anim(DATA / "anim.webp")
    add("anim.webp")
    convert("-size", "5x4", "xc:orange", "-define", "webp:lossless=true", str(DATA / "still.webp"))
    add("still.webp")
    add("anim.apng", make_apng(DATA / "anim.apng"))

    still = (DATA / "still.png").read_bytes()
    (DATA / "truncated.png").write_bytes(still[: len(still) // 2])
    gif = (DATA / "anim.gif").read_bytes()
    (DATA / "truncated.gif").write_bytes(gif[: len(gif) * 2 // 3])
    (DATA / "not-an-image.bin").write_bytes(b"this is plain text, not a picture\n")

    with open(DATA / "fixtures.tsv", "w") as table:
        table.write("# name\tframes\twidth\theight\tdelays (1/100 s)\n")
        for name, frames, width, height, delays in rows:
            table.write(f"{name}\t{frames}\t{width}\t{height}\t{delays}\n")
    print("\n".join("\t".join(map(str, r)) for r in rows))


if __name__ == "__main__":
    main()
