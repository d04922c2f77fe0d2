#!/usr/bin/env python3
"""Checks a book that one build wrote against the same novel's book from another build.

    tests/support/compare_books.py BOOK REFERENCE CHAPTERS

BOOK must be an EPUB container as readers expect one: `mimetype` first, stored (not
compressed), without an extra field, holding "application/epub+zip"; then the container
(META-INF/container.xml), the package document it names, and one XHTML page for each of the
CHAPTERS chapter files that the split wrote beside the book. Both books must hold the same
entries in the same order, with the same compression, and the same bytes in every entry except
the package document's dcterms:modified line: that is the time the book was made (so is each
entry's time in the zip directory, which is why the two archives differ as files). Prints what
it compared; exits 1 with the reason on the first difference.
"""

import re
import sys
import zipfile

MIMETYPE = b"application/epub+zip"
MODIFIED = re.compile(rb'<meta property="dcterms:modified">[0-9TZ:-]+</meta>\n')
PAGE = re.compile(r"^OEBPS/text/p[0-9]{5}\.xhtml$")


def raw(path, entry):
    """The entry's bytes as they stand in the archive (compressed, if they are)."""
    with open(path, "rb") as f:
        f.seek(entry.header_offset)
        header = f.read(30)
        name_size = int.from_bytes(header[26:28], "little")
        extra_size = int.from_bytes(header[28:30], "little")
        f.seek(entry.header_offset + 30 + name_size + extra_size)
        return f.read(entry.compress_size)


def fail(reason):
    print("compare_books: " + reason, file=sys.stderr)
    sys.exit(1)


def main():
    if len(sys.argv) != 4:
        fail("usage: compare_books.py BOOK REFERENCE CHAPTERS")
    book_path, reference_path, chapters = sys.argv[1], sys.argv[2], int(sys.argv[3])
    book = zipfile.ZipFile(book_path)
    reference = zipfile.ZipFile(reference_path)
    if book.testzip() is not None:
        fail("%s: entry %s fails its CRC" % (book_path, book.testzip()))

    entries = book.infolist()
    first = entries[0] if entries else None
    if first is None or first.filename != "mimetype":
        fail("%s: the first entry is not mimetype" % book_path)
    if first.compress_type != zipfile.ZIP_STORED or first.extra:
        fail("%s: mimetype is compressed or carries an extra field" % book_path)
    if book.read(first) != MIMETYPE:
        fail("%s: mimetype holds %r" % (book_path, book.read(first)))
    # The local header too: a reader takes the string at byte 38 of the file.
    with open(book_path, "rb") as f:
        head = f.read(38 + len(MIMETYPE))
    if head[30:38] != b"mimetype" or head[38:] != MIMETYPE:
        fail("%s: the file does not start with the stored mimetype" % book_path)

    names = [entry.filename for entry in entries]
    container = book.read("META-INF/container.xml")
    package = re.search(rb'full-path="([^"]+)"', container)
    if package is None or package.group(1).decode() not in names:
        fail("%s: the container names no package document in the book" % book_path)
    package = package.group(1).decode()
    pages = [name for name in names if PAGE.match(name)]
    if len(pages) != chapters:
        fail("%s: %d chapter pages for %d chapter files" % (book_path, len(pages), chapters))

    reference_entries = reference.infolist()
    if names != [entry.filename for entry in reference_entries]:
        fail("the two books hold different entries:\n  %s\n  %s" %
             (names, [entry.filename for entry in reference_entries]))
    same_streams = 0
    for entry, other in zip(entries, reference_entries):
        if entry.compress_type != other.compress_type:
            fail("%s: compressed in one book, stored in the other" % entry.filename)
        data, other_data = book.read(entry), reference.read(other)
        if entry.filename == package:
            if len(MODIFIED.findall(data)) != 1 or len(MODIFIED.findall(other_data)) != 1:
                fail("%s: no single dcterms:modified line" % package)
            data, other_data = MODIFIED.sub(b"", data), MODIFIED.sub(b"", other_data)
        if data != other_data:
            fail("%s differs between the two books" % entry.filename)
        if raw(book_path, entry) == raw(reference_path, other):
            same_streams += 1
    print("compare_books: %d entries, %d chapter pages, the same bytes as the reference "
          "(%s apart from its dcterms:modified); %d of them stored or compressed to the same "
          "bytes" % (len(names), len(pages), package, same_streams))


if __name__ == "__main__":
    main()
