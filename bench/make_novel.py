#!/usr/bin/env python3
"""Deterministic GBK novels for the benchmarks: the same name always gives the same bytes.

Each novel has a preface (title page and blurb, written nowhere by a split), chapters headed
by Chinese numerals (第一千二百三十四章　title), paragraphs of 20-300 characters indented by two
ideographic spaces, short dialogue lines, blank lines, and decoys: long sentences that hold
both 第 and 章 (too long to be headings, but a 第.*章 pattern matches them) and short lines
that hold only one of the two. Line ends are CR LF, except in the novel without any line
feed, whose lines end in CR alone (so the whole file is one line).

    bench/make_novel.py [--out DIR] [--force] [NAME ...]

Without NAME every novel of NOVELS is made. A novel is rewritten only when it is missing or
was made by another version of this file (a stamp beside it records that).
"""

import argparse
import hashlib
import os
import random
import sys

# name: (bytes, chapters, line end)
NOVELS = {
    "novel-10m-3000": (10_000_000, 3_000, b"\r\n"),
    "novel-200m-20000": (200_000_000, 20_000, b"\r\n"),
    "novel-200m-20": (200_000_000, 20, b"\r\n"),
    "novel-200m-no-lf": (200_000_000, 20_000, b"\r"),
}

DIGITS = "零一二三四五六七八九"

# Words of our own for paragraph text; all in GB2312, so GBK holds them.
WORDS = (
    "山门 少年 师父 长老 弟子 灵气 丹药 法宝 剑光 飞剑 修炼 功法 洞府 秘境 妖兽 灵石 符箓 "
    "阵法 宗门 掌门 师兄 师妹 天色 夜里 清晨 黄昏 远处 身后 眼前 心中 脸上 手里 忽然 "
    "慢慢 轻轻 终于 已经 仍然 不过 于是 原来 只见 只听 一道 一声 一阵 一片 一股 许多 "
    "几个 那人 此时 片刻 之后 之前 冷笑 点头 摇头 皱眉 沉默 开口 说道 问道 答道 看着 "
    "想到 明白 知道 记得 发现 感到 觉得 站起 坐下 走去 回来 离开 进入 落下 升起 飞出 "
    "消失 出现 变化 声音 光芒 气息 力量 神识 境界 突破 筑基 结丹 元婴 雷劫 大殿 石阶 "
    "竹林 溪水 云雾 风雪 月光 城中 客栈 酒楼 街上 集市 掌柜 伙计 村子 老人 孩子 母亲 "
    "父亲 兄弟 朋友 敌人 对手 高手 前辈 晚辈 道友 散修 魔道 正道 传闻 消息 约定 承诺"
).split()
PUNCT_MID = "，，，、"
PUNCT_END = "。。。！？"
DIALOGUE = ("“嗯。”", "“走吧。”", "“是。”", "“你来了？”", "“不必多说。”", "“好！”",
            "“师兄，等等我。”", "“此事当真？”", "“多谢前辈。”", "“哼。”")
TITLE_WORDS = ("风起", "青云", "山村", "出门", "夜雨", "故人", "雷劫", "归来", "对决", "秘境",
               "丹成", "下山", "初见", "变故", "远行", "寒潭", "古卷", "剑鸣")
# Short lines that hold 第 or 章 but not both: decoded and rejected by the heading test.
SHORT_DECOYS = ("第二天清晨，他醒得很早。", "第一次见到这样的人。", "章老先生捋了捋胡子。",
                "这篇文章写得不错。", "他是第三个到的。", "规章早已定下。")
PREFACE = (
    "书名：青云旧事",
    "作者：无名氏",
    "",
    "内容简介：",
    "　　一个山村少年，一部残缺古卷，一条漫长的修行路。",
    "　　本书由读者整理，仅供交流。",
    "",
)


def numeral(n):
    """Chinese numeral of 1 <= n <= 99999: 十二, 一百零三, 一千零一十, 二万零九."""

    def below_10000(m, leading):
        out = ""
        zero = False
        for value, unit in ((1000, "千"), (100, "百"), (10, "十"), (1, "")):
            d = m // value % 10
            if d == 0:
                zero = bool(out)
                continue
            if zero:
                out += "零"
                zero = False
            if not (unit == "十" and d == 1 and not out and leading):
                out += DIGITS[d]
            out += unit
        return out

    if n < 10000:
        return below_10000(n, True)
    high, low = divmod(n, 10000)
    text = below_10000(high, True) + "万"
    if low:
        text += ("零" if low < 1000 else "") + below_10000(low, False)
    return text


def sentence(rng, chars):
    out = []
    length = 0
    while length < chars:
        w = rng.choice(WORDS)
        out.append(w)
        length += len(w)
        if rng.random() < 0.18:
            out.append(rng.choice(PUNCT_MID))
            length += 1
    return "".join(out)[:chars - 1] + rng.choice(PUNCT_END)


def paragraph_pool(rng, count):
    """Encoded body lines without line ends; lengths spread over 20-300 characters."""
    pool = []
    for _ in range(count):
        chars = int(20 + (280 * rng.random() ** 1.6))  # more short paragraphs than long ones
        pool.append(("　　" + sentence(rng, chars)).encode("gbk"))
    return pool


def long_decoy(rng):
    """An ordinary sentence of 40-120 characters that holds 第 and 章."""
    head = sentence(rng, rng.randint(10, 40))[:-1]
    tail = sentence(rng, rng.randint(20, 60))
    text = "　　" + head + "，他翻到第" + numeral(rng.randint(2, 99)) + "页，那一章写的正是" + tail
    return text.encode("gbk")


def heading(rng, number):
    text = "第" + numeral(number) + "章　" + rng.choice(TITLE_WORDS)
    if rng.random() < 0.3:
        text += rng.choice(TITLE_WORDS)
    return text.encode("gbk")


def generate(path, size, chapters, line_end, seed):
    rng = random.Random(seed)
    pool = paragraph_pool(rng, 4000)
    dialogue = [d.encode("gbk") for d in DIALOGUE]
    short_decoys = [d.encode("gbk") for d in SHORT_DECOYS]
    out = bytearray()
    for line in PREFACE:
        out += line.encode("gbk") + line_end
    written = 0
    with open(path + ".part", "wb") as f:
        for number in range(1, chapters + 1):
            start = written + len(out)
            target = size * number // chapters
            # Long decoys: one in about twenty chapters, and one per 2 MB of a long chapter.
            decoys = sorted(rng.randint(start, target) for _ in range(
                (1 if rng.random() < 0.05 else 0) + (target - start) // 2_000_000))
            out += heading(rng, number) + line_end
            # Each chapter stops near its share of the file, so the total lands close to `size`.
            while written + len(out) < target - 150:
                at = written + len(out)
                r = rng.random()
                if decoys and at >= decoys[0]:
                    decoys.pop(0)
                    out += long_decoy(rng) + line_end
                elif r < 0.12:
                    out += rng.choice(dialogue) + line_end
                elif r < 0.125:
                    out += rng.choice(short_decoys) + line_end
                else:
                    out += rng.choice(pool) + line_end
                if rng.random() < 0.5:
                    out += line_end  # paragraphs separated by a blank line
                if len(out) > 1 << 22:
                    f.write(out)
                    written += len(out)
                    out.clear()
        f.write(out)
    os.replace(path + ".part", path)


def stamp_of(name):
    with open(__file__, "rb") as f:
        source = f.read()
    return hashlib.sha256(source + repr(NOVELS[name]).encode()).hexdigest()


def ensure(name, out_dir, force=False):
    """Makes the novel NAME in out_dir unless an up-to-date one is there; returns its path."""
    size, chapters, line_end = NOVELS[name]
    path = os.path.join(out_dir, name + ".txt")
    stamp_path = path + ".stamp"
    stamp = stamp_of(name)
    if not force and os.path.exists(path):
        try:
            with open(stamp_path) as f:
                if f.read().strip() == stamp:
                    return path
        except OSError:
            pass
    os.makedirs(out_dir, exist_ok=True)
    print(f"make_novel: writing {path}", file=sys.stderr, flush=True)
    generate(path, size, chapters, line_end, seed=name)
    with open(stamp_path, "w") as f:
        f.write(stamp + "\n")
    return path


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Make the benchmark novels (GBK).")
    parser.add_argument("--out", default=os.path.join(here, "inputs"))
    parser.add_argument("--force", action="store_true", help="rewrite even if up to date")
    parser.add_argument("names", nargs="*", metavar="NAME", help=", ".join(NOVELS))
    args = parser.parse_args()
    for name in args.names:
        if name not in NOVELS:
            parser.error(f"unknown novel {name}: choose from {', '.join(NOVELS)}")
    for name in args.names or NOVELS:
        print(ensure(name, args.out, args.force))


if __name__ == "__main__":
    main()
