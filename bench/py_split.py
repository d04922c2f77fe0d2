#!/usr/bin/env python3
"""A plain line splitter, the kind anyone would write: the Python peer of the benchmark.

    bench/py_split.py NOVEL OUT_DIR

Reads the GBK novel as byte lines; a line of at most 60 bytes (without its line end) is decoded
(undecodable bytes kept by surrogateescape) and is a heading when it has at most 30 characters
and holds both 第 and 章. Each chapter goes to OUT_DIR/<number>.txt, its heading line first;
lines before the first heading are dropped. Lines are written back as read, so CR LF stays.
"""

import os
import sys


def main():
    novel, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    out = None
    number = 0
    with open(novel, "rb") as source:
        for line in source:
            content = line[:-1] if line.endswith(b"\n") else line
            if content.endswith(b"\r"):
                content = content[:-1]
            if len(content) <= 60:
                text = content.decode("gbk", errors="surrogateescape")
                if len(text) <= 30 and "第" in text and "章" in text:
                    if out is not None:
                        out.close()
                    number += 1
                    out = open(os.path.join(out_dir, f"{number}.txt"), "wb")
            if out is not None:
                out.write(line)
    if out is not None:
        out.close()


if __name__ == "__main__":
    main()
