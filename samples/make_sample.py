#!/usr/bin/env python3
"""Writes the bundled sample novel 凡人修仙小记.txt in code page 936 with CR LF line ends.

The text is our own: a title page, a preface, thirty-six chapters with Chinese numerals, and in
chapter 7 an ordinary sentence that holds 第 and 章 but is too long to be a heading.
Run: python3 samples/make_sample.py  (rewrites the file beside this script)
"""
import pathlib
import random

DIGITS = "零一二三四五六七八九"


def chinese_number(n: int) -> str:
    if n < 10:
        return DIGITS[n]
    if n < 20:
        return "十" + (DIGITS[n % 10] if n % 10 else "")
    return DIGITS[n // 10] + "十" + (DIGITS[n % 10] if n % 10 else "")


TITLES = ["山村少年", "初入宗门", "灵草园", "夜半炼丹", "旧书一卷", "雨中赶路", "坊市见闻",
          "试剑台", "师兄", "青石洞府", "雾里看花", "一枚玉简", "秋风起", "远行", "渡口",
          "古井", "无名剑谱", "落霞峰", "归途", "故人来信", "月下对弈", "寒潭", "火候",
          "药铺掌柜", "小镇集市", "山门大比", "断崖", "借宿", "星图", "晨钟", "闭关",
          "出关", "重逢", "旧事", "灯火", "新的一程"]

SENTENCES = ["天刚蒙蒙亮，山里的雾气还没有散去。", "他把背篓放在门口，拍了拍身上的尘土。",
             "远处传来几声鸡鸣，村子渐渐热闹起来。", "老人眯着眼睛，慢慢地喝了一口茶。",
             "这一路走来，他见过的事情已经不少了。", "风从山口吹过来，带着一点凉意。",
             "石阶上长满了青苔，走起来要格外小心。", "他想了很久，终于点了点头。",
             "灯芯噼啪响了一声，屋里又安静下来。", "谁也没有想到，事情会变成这个样子。",
             "药炉里的火苗忽高忽低，映得墙上一片通红。", "他翻开那本旧书，纸页已经发黄。",
             "“你真的想好了吗？”师兄问道。", "“想好了。”他答得很干脆。",
             "集市上人来人往，叫卖声此起彼伏。", "夜色渐深，月亮从云层后面露了出来。"]


def main() -> None:
    rng = random.Random(936)
    lines = ["凡人修仙小记", "作者：山中客", "", "前言", "　　这是一个普通少年慢慢长大的故事。",
             "　　本书共三十六章，仅作为分割工具的示例文本。", ""]
    for number, title in enumerate(TITLES, start=1):
        lines.append(f"第{chinese_number(number)}章　{title}")
        for _ in range(rng.randint(3, 6)):
            lines.append("　　" + "".join(rng.choice(SENTENCES) for _ in range(rng.randint(2, 4))))
        if number == 7:
            lines.append("　　他想起第三次上山时，师父在石壁上刻下的那一章经文，心里一直记得很清楚。")
        lines.append("")
    text = "\r\n".join(lines) + "\r\n"
    out = pathlib.Path(__file__).with_name("凡人修仙小记.txt")
    out.write_bytes(text.encode("gbk"))


if __name__ == "__main__":
    main()
