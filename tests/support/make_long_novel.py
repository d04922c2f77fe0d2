#!/usr/bin/env python3
"""Writes a deterministic GBK novel of several MiB for comparing two builds' splits.

    tests/support/make_long_novel.py OUT [--mib N]

Thousands of chapters, so that headings and short lines fall on every 1 MiB block edge of the
reader; lines of several hundred KiB up to more than two blocks, some of them holding both 第
and 章 (headings under a large limit, read again in pieces while the read-ahead goes on);
bare LF, CR LF and lone CR; NUL, 0x1A and bytes that start no GBK character inside body lines;
a 0x1A as the very last byte. Characters that a Windows file name cannot hold stay out of the
first 40 characters of every line that holds both keywords, so that both systems can name the
same chapter files.
"""

import argparse
import random

WORDS = (
    "山门 少年 师父 长老 弟子 灵气 丹药 法宝 剑光 飞剑 修炼 功法 洞府 秘境 妖兽 灵石 符箓 "
    "阵法 宗门 掌门 师兄 师妹 天色 夜里 清晨 黄昏 远处 身后 眼前 心中 脸上 手里 忽然 "
    "慢慢 轻轻 终于 已经 仍然 不过 于是 原来 只见 只听 一道 一声 一阵 一片 一股 许多"
).split()
DIGITS = "零一二三四五六七八九"


def numeral(n):
    """Chinese numerals for 1..9999 (一千二百三十四)."""
    units = ["", "十", "百", "千"]
    out = ""
    s = str(n)
    for i, d in enumerate(s):
        place = len(s) - 1 - i
        if d == "0":
            if not out.endswith("零") and place > 0 and any(c != "0" for c in s[i:]):
                out += "零"
            continue
        out += DIGITS[int(d)] + units[place]
    out = out.rstrip("零")
    return out[1:] if out.startswith("一十") else out


def sentence(rng, chars):
    text = ""
    while len(text) < chars:
        text += rng.choice(WORDS) + rng.choice(["", "，", "。", "！", "……"])
    return text[:chars]


def gbk(text):
    return text.encode("gbk")


def make(mib, seed=15):
    rng = random.Random(seed)
    target = mib << 20
    out = bytearray()
    out += gbk("凡人长卷\r\n作者：佚名\r\n\r\n  简介：" + sentence(rng, 200) + "\r\n")
    chapter = 0
    # Where the long lines go (a fraction of the way through the novel), their sizes, and
    # whether they hold both keywords.
    long_lines = [(0.15, 300 << 10, True), (0.30, 1300 << 10, False), (0.45, 2300 << 10, True),
                  (0.60, 700 << 10, False), (0.75, 1100 << 10, True)]
    while len(out) < target:
        chapter += 1
        heading = "第" + (numeral(chapter) if chapter % 3 else str(chapter)) + "章　" + sentence(
            rng, rng.randint(2, 8)).strip("，。！…")
        out += gbk(heading) + rng.choice([b"\r\n", b"\r\n", b"\n"])
        for _ in range(rng.randint(1, 6)):
            kind = rng.random()
            if kind < 0.70:
                line = gbk("　　" + sentence(rng, rng.randint(10, 200)))
            elif kind < 0.85:
                line = b""  # blank line
            elif kind < 0.90:
                line = gbk("第" + sentence(rng, 3))  # one keyword only: no heading
            elif kind < 0.95:
                # Odd bytes in the body: NUL, a 0x1A, a lone CR, bytes that start no character.
                line = (gbk(sentence(rng, 50)) + b"\x00" + gbk(sentence(rng, 5)) + b"\x1a\r" +
                        gbk(sentence(rng, 5)) + b"\x80\xff" + gbk(sentence(rng, 20)) + b"\x81")
            elif not long_lines or len(out) < long_lines[0][0] * target:
                # Both keywords, too long for a heading under the default limit.
                line = gbk("　　第" + sentence(rng, 40) + "章" + sentence(rng, rng.randint(10, 200)))
            else:
                _, size, keywords = long_lines.pop(0)
                start = "第" + sentence(rng, 12) + "章" if keywords else "　　"
                body = gbk(start + sentence(rng, 40))
                filler = gbk(sentence(rng, 997))
                body += filler * (size // len(filler)) + b"\x00\x1a" + gbk(sentence(rng, 30))
                line = body
            out += line + rng.choice([b"\r\n", b"\r\n", b"\r\n", b"\n"])
    out += gbk("全书完") + b"\x1a"
    return bytes(out), chapter


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--mib", type=int, default=8)
    args = parser.parse_args()
    data, chapters = make(args.mib)
    with open(args.out, "wb") as f:
        f.write(data)
    print("%d bytes, %d chapters" % (len(data), chapters))


if __name__ == "__main__":
    main()
