#!/usr/bin/env python3
"""Makes the editor's conversion tables (the .TAB files of the data folder's conversions/) from the character
data of this machine, and a report of where each file came from and what it leaves out.

Sources:
  - the C library's iconv(3) for the DOS, ISO, Windows, Macintosh, Cyrillic, Persian, Thai, Vietnamese and
    East Asian double-byte sets;
  - ICU's uconv (Debian's icu-devtools) for the ISCII sets, Macintosh Greek and Macintosh Turkish;
  - python's own codecs for Macintosh Arabic, Croatian and Romanian;
  - perl's Encode for Macintosh Symbol;
  - Unicode's character database (Debian's unicode-data): the Unihan library codes (EACC, CCCII), the one-to-one
    simplified and traditional variants, the compatibility decompositions of the Korean compatibility jamo, and
    the Arabic presentation forms (written as a C++ table for the shaping code).

Layouts: single-byte tables are N little-endian 16-bit values, the character of byte 1 .. byte N; double-byte
and remap tables 4-byte records (code low byte, code high byte, character high byte first; remaps: source then
target, both high byte first); three-byte tables 5-byte records (the code's three bytes, most significant first,
then the character high byte first). Paired tables are sorted by code and hold 1..32,766 records.

usage: make_convtables.py tables OUTPUT_FOLDER [UNICODE_FOLDER]
       make_convtables.py arabic ARABIC_FORMS_INC [UNICODE_FOLDER]
"""

import bz2
import codecs
import concurrent.futures
import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import unicodedata

MAX_RECORDS = 32766

# index -> (file, source kind, source name). Index: the conversion choice. Choices that share a file (58, 63,
# 68 read the tables of 57, 64, 65) are listed once, under the choice whose kind decides the layout.
ICONV_BYTE = {
    0: ("OV2&D437.TAB", "CP437"), 1: ("OV2&D850.TAB", "CP850"), 2: ("OV2&D852.TAB", "CP852"),
    3: ("OV2&D855.TAB", "CP855"), 4: ("OV2&D857.TAB", "CP857"), 5: ("OV2&D860.TAB", "CP860"),
    6: ("OV2&D861.TAB", "CP861"), 7: ("OV2&D863.TAB", "CP863"), 8: ("OV2&D864.TAB", "CP864"),
    9: ("OV2&D865.TAB", "CP865"), 10: ("OV2&D866.TAB", "CP866"), 11: ("OV2&D869.TAB", "CP869"),
    13: ("OV2&1004.TAB", "IBM1004"),
    17: ("OV2&ISO1.TAB", "ISO-8859-1"), 18: ("OV2&ISO2.TAB", "ISO-8859-2"), 19: ("OV2&ISO3.TAB", "ISO-8859-3"),
    20: ("OV2&ISO4.TAB", "ISO-8859-4"), 21: ("OV2&ISO5.TAB", "ISO-8859-5"), 22: ("OV2&ISO6.TAB", "ISO-8859-6"),
    23: ("OV2&ISO7.TAB", "ISO-8859-7"), 24: ("OV2&ISO8.TAB", "ISO-8859-8"), 25: ("OV2&ISO9.TAB", "ISO-8859-9"),
    27: ("OV2&ISOG.TAB", "ISO_5428"),
    28: ("OV2&1250.TAB", "CP1250"), 29: ("OV2&1251.TAB", "CP1251"), 30: ("OV2&1252.TAB", "CP1252"),
    31: ("OV2&1253.TAB", "CP1253"), 32: ("OV2&1254.TAB", "CP1254"), 33: ("OV2&1255.TAB", "CP1255"),
    34: ("OV2&1256.TAB", "CP1256"), 35: ("OV2&1257.TAB", "CP1257"),
    36: ("OV2&KOI7.TAB", "KOI-7"), 37: ("OV2&GO74.TAB", "GOST_19768-74"), 41: ("OV2&ISIR.TAB", "ISIRI-3342"),
    52: ("OV2&TIS6.TAB", "TIS-620"), 53: ("OV2&VSCI.TAB", "VISCII"),
    71: ("OV2&MACE.TAB", "MAC-CENTRALEUROPE"), 73: ("OV2&MACC.TAB", "MAC-CYRILLIC"), 75: ("OV2&MACI.TAB", "MAC-IS"),
    76: ("OV2&MACL.TAB", "MACINTOSH"), 80: ("OV2&MACU.TAB", "MAC-UK"),
}
UCONV_BYTE = {
    43: ("OV2&ISCD.TAB", "ISCII,version=0"), 44: ("OV2&ISCB.TAB", "ISCII,version=1"),
    45: ("OV2&ISCG.TAB", "ISCII,version=2"), 46: ("OV2&ISCJ.TAB", "ISCII,version=3"),
    47: ("OV2&ISCO.TAB", "ISCII,version=4"), 48: ("OV2&ISCT.TAB", "ISCII,version=5"),
    49: ("OV2&ISCU.TAB", "ISCII,version=6"), 50: ("OV2&ISCK.TAB", "ISCII,version=7"),
    51: ("OV2&ISCM.TAB", "ISCII,version=8"),
    74: ("OV2&MACG.TAB", "x-mac-greek"), 79: ("OV2&MACT.TAB", "x-mac-turkish"),
}
PYTHON_BYTE = {
    70: ("OV2&MACA.TAB", "mac_arabic"), 72: ("OV2&MACN.TAB", "mac_croatian"), 77: ("OV2&MACR.TAB", "mac_romanian"),
}
PERL_BYTE = {
    78: ("OV2&MACS.TAB", "MacSymbol"),
}
ICONV_DOUBLE = {
    56: ("B5&OVUNI.TAB", "BIG5", "choice 56"),
    57: ("GB&OVUNI.TAB", "EUC-CN", "choices 57 and 58"),
    62: ("SJIS&UNI.TAB", "SHIFT_JIS", "choice 62"),
    64: ("EUCJ&UNI.TAB", "EUC-JP", "choices 63 and 64"),
    65: ("KSWS&UN2.TAB", "EUC-KR", "choices 65 and 68"),
    66: ("KSJH&UN2.TAB", "JOHAB", "choice 66"),
    67: ("KSUH&UN2.TAB", "UHC", "choice 67"),
}

report = []


def note(line=""):
    report.append(line)


# --- iconv through the C library --------------------------------------------------------------------------

_libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
_libc.iconv_open.restype = ctypes.c_void_p
_libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
_libc.iconv.restype = ctypes.c_size_t
_libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                        ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
_libc.iconv_close.argtypes = [ctypes.c_void_p]
_FAIL = ctypes.c_size_t(-1).value


class Iconv:
    def __init__(self, source):
        self.cd = _libc.iconv_open(b"UTF-16BE", source.encode())
        if self.cd in (None, _FAIL):
            sys.exit(f"make_convtables: the C library's iconv has no converter for {source} "
                     "(its gconv modules are part of Debian's libc6)")

    def decode(self, data):
        """The UTF-16BE of data when iconv takes all of it, else None."""
        _libc.iconv(self.cd, None, None, None, None)
        inb = ctypes.create_string_buffer(bytes(data), len(data))
        outb = ctypes.create_string_buffer(32)
        ip, il = ctypes.c_char_p(ctypes.addressof(inb)), ctypes.c_size_t(len(data))
        op, ol = ctypes.c_char_p(ctypes.addressof(outb)), ctypes.c_size_t(32)
        r = _libc.iconv(self.cd, ctypes.byref(ip), ctypes.byref(il), ctypes.byref(op), ctypes.byref(ol))
        if r == _FAIL or il.value:
            return None
        return outb.raw[:32 - ol.value]


def one_bmp_char(utf16be):
    """The one BMP character a conversion gave, else None (U+0000, which ends the editor's texts, too)."""
    if utf16be is None or len(utf16be) != 2:
        return None
    c = int.from_bytes(utf16be, "big")
    return None if c == 0 or 0xD800 <= c <= 0xDFFF else c


# --- writing --------------------------------------------------------------------------------------------------

def ranges(codes, width):
    codes = sorted(codes)
    out, i = [], 0
    while i < len(codes):
        j = i
        while j + 1 < len(codes) and codes[j + 1] == codes[j] + 1:
            j += 1
        out.append(f"{codes[i]:0{width}X}" if i == j else f"{codes[i]:0{width}X}-{codes[j]:0{width}X}")
        i = j + 1
    return " ".join(out) if out else "none"


def write_byte_table(folder, index, name, source, mapping):
    """mapping: byte (1..255) -> character. Unmapped bytes below the last mapped one hold U+FFFD."""
    if not mapping:
        sys.exit(f"make_convtables: {source} gave no character for {name}")
    n = max(mapping)
    data = bytearray()
    for b in range(1, n + 1):
        data += mapping.get(b, 0xFFFD).to_bytes(2, "little")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
    missing = [b for b in range(1, 256) if b not in mapping]
    note(f"{name} (choice {index}): {source}; {n} entries; bytes without a character: {ranges(missing, 2)}")
    dup_report(name, [(b, mapping[b]) for b in sorted(mapping)], 2)


def dup_report(name, records, width):
    seen, dups = {}, []
    for code, ch in records:
        if ch in seen:
            dups.append(f"U+{ch:04X} ({code:0{width}X}, written as {seen[ch]:0{width}X})")
        else:
            seen[ch] = code
    if dups:
        note(f"  {name}: characters of several codes, written as the first: " + ", ".join(dups))


def write_paired(folder, name, records, code_bytes, what, source, left_out, remap=False):
    """Double-byte codes are written low byte first; remap sources and three-byte codes high byte first."""
    records.sort()
    if not 1 <= len(records) <= MAX_RECORDS:
        sys.exit(f"make_convtables: {name} would hold {len(records)} records (1..{MAX_RECORDS})")
    data = bytearray()
    for code, ch in records:
        if code_bytes == 2 and not remap:
            data += bytes([code & 0xFF, code >> 8])
        else:
            data += code.to_bytes(code_bytes, "big")
        data += ch.to_bytes(2, "big")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
    note(f"{name} ({what}): {source}; {len(records)} records; left out: {left_out}")
    dup_report(name, records, code_bytes * 2)


# --- the sources ----------------------------------------------------------------------------------------------

def iconv_byte(folder):
    for index, (name, source) in sorted(ICONV_BYTE.items()):
        cv = Iconv(source)
        mapping = {}
        for b in range(1, 256):
            c = one_bmp_char(cv.decode(bytes([b])))
            if c is not None:
                mapping[b] = c
        write_byte_table(folder, index, name, f"iconv(3) {source}", mapping)


def uconv_one(converter, b):
    r = subprocess.run(["uconv", "-f", converter, "-t", "UTF-16BE"], input=bytes([b]), capture_output=True)
    return one_bmp_char(r.stdout) if r.returncode == 0 else None


def uconv_byte(folder):
    if not shutil.which("uconv"):
        sys.exit("make_convtables: uconv not found: install Debian's icu-devtools (tools/setup-machine.sh)")
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        for index, (name, converter) in sorted(UCONV_BYTE.items()):
            results = list(pool.map(lambda b: uconv_one(converter, b), range(1, 256)))
            mapping = {b: c for b, c in zip(range(1, 256), results) if c is not None}
            write_byte_table(folder, index, name, f"ICU uconv {converter}", mapping)


def python_byte(folder):
    for index, (name, codec) in sorted(PYTHON_BYTE.items()):
        mapping = {}
        for b in range(1, 256):
            try:
                s = bytes([b]).decode(codec)
            except UnicodeDecodeError:
                continue
            if len(s) == 1 and 0 < ord(s) <= 0xFFFF:
                mapping[b] = ord(s)
        write_byte_table(folder, index, name, f"python3 codec {codec}", mapping)


# Prints, for each byte 1..255, the byte and the characters Encode reads it as (hex), or '-' when it has none.
PERL_DECODE_BYTES = r'''
use Encode;
my $name = shift;
for my $b (1 .. 255) {
    my $s = eval { Encode::decode($name, chr($b), Encode::FB_CROAK) };
    print $b, " ", (defined $s && length $s ? join(",", map { sprintf "%X", ord } split //, $s) : "-"), "\n";
}
'''


def perl_byte(folder):
    if not shutil.which("perl"):
        sys.exit("make_convtables: perl not found: install Debian's perl (tools/setup-machine.sh)")
    for index, (name, encoding) in sorted(PERL_BYTE.items()):
        r = subprocess.run(["perl", "-e", PERL_DECODE_BYTES, encoding], capture_output=True, text=True)
        if r.returncode != 0:
            sys.exit(f"make_convtables: perl's Encode has no {encoding}: {r.stderr.strip()}")
        mapping, several = {}, []
        for line in r.stdout.splitlines():
            b, chars = line.split()
            if chars == "-":
                continue
            cps = [int(c, 16) for c in chars.split(",")]
            # A byte read as a character and a variant tag (a look-alike of another byte) has no single
            # character of its own: it is left out rather than written back as the other byte.
            if len(cps) == 1 and 0 < cps[0] <= 0xFFFF and not 0xD800 <= cps[0] <= 0xDFFF:
                mapping[int(b)] = cps[0]
            else:
                several.append(int(b))
        write_byte_table(folder, index, name, f"perl Encode {encoding}", mapping)
        if several:
            note(f"  {name}: bytes read as more than one character, left out: {ranges(several, 2)}")


def iconv_double(folder):
    for index, (name, source, what) in sorted(ICONV_DOUBLE.items()):
        cv = Iconv(source)
        records, multi = [], 0
        # Codes of one byte from 0x80 up (Shift-JIS half-width katakana) are stored as such.
        for b in range(0x80, 0x100):
            c = one_bmp_char(cv.decode(bytes([b])))
            if c is not None:
                records.append((b, c))
        single = {code for code, _ in records}
        for lead in range(0x80, 0x100):
            if lead in single:
                continue
            for trail in range(0x21, 0x100):
                out = cv.decode(bytes([lead, trail]))
                c = one_bmp_char(out)
                if c is not None:
                    records.append((lead * 256 + trail, c))
                elif out is not None and len(out) > 2:
                    multi += 1
        if source == "EUC-JP":
            # The supplementary set behind SS3 (8F b1 b2) is stored as b1 and b2 - 0x80, as its 7-bit form.
            for b1 in range(0xA1, 0xFF):
                for b2 in range(0xA1, 0xFF):
                    c = one_bmp_char(cv.decode(bytes([0x8F, b1, b2])))
                    if c is not None:
                        records.append((b1 * 256 + b2 - 0x80, c))
        left = "codes below 0x80 (read as themselves)"
        if multi:
            left += f"; {multi} codes that give more than one character"
        write_paired(folder, name, records, 2, what, f"iconv(3) {source}", left)


def unihan(unicode_folder, file):
    path = os.path.join(unicode_folder, file)
    if not os.path.exists(path):
        sys.exit(f"make_convtables: {path} not found: install Debian's unicode-data 15 (tools/setup-machine.sh)")
    fields = {}
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cp, field, value = line.rstrip("\n").split("\t", 2)
            fields.setdefault(field, []).append((int(cp[2:], 16), value))
    return fields


def unihan_tables(folder, unicode_folder):
    other = unihan(unicode_folder, "Unihan_OtherMappings.txt.bz2")
    for index, field, name in ((54, "kEACC", "EACC&UNI.TAB"), (55, "kCCCII", "CCCI&UNI.TAB")):
        records, beyond, seen = [], 0, set()
        for cp, value in other[field]:
            code = int(value.split()[0], 16)
            if cp > 0xFFFF:
                beyond += 1
            elif code not in seen:
                seen.add(code)
                records.append((code, cp))
        write_paired(folder, name, records, 3, f"choice {index}", f"Unihan {field}",
                     f"{beyond} characters beyond U+FFFF")
    variants = unihan(unicode_folder, "Unihan_Variants.txt.bz2")
    for index, field, name, what in ((60, "kSimplifiedVariant", "CMP2SMP.TAB", "traditional to simplified"),
                                     (61, "kTraditionalVariant", "SMP2CMP.TAB", "simplified to traditional")):
        records, several, beyond = [], 0, 0
        for cp, value in variants[field]:
            targets = [int(v[2:], 16) for v in value.split()]
            if len(targets) != 1:
                several += 1
            elif cp > 0xFFFF or targets[0] > 0xFFFF:
                beyond += 1
            elif targets[0] != cp:
                records.append((cp, targets[0]))
        write_paired(folder, name, records, 2, f"choice {index}, {what}", f"Unihan {field}",
                     f"{several} characters with several variants, {beyond} beyond U+FFFF", remap=True)


def unicode_data(unicode_folder):
    path = os.path.join(unicode_folder, "UnicodeData.txt")
    if not os.path.exists(path):
        sys.exit(f"make_convtables: {path} not found: install Debian's unicode-data (tools/setup-machine.sh)")
    rows = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            p = line.split(";")
            rows[int(p[0], 16)] = p
    return rows


def korean_compat(folder, rows):
    records, left = [], []
    for cp in range(0x3131, 0x318F):
        p = rows.get(cp)
        decomposition = p[5].split() if p else []
        if len(decomposition) == 2 and decomposition[0] == "<compat>":
            records.append((cp, int(decomposition[1], 16)))
        else:
            left.append(cp)
    write_paired(folder, "KORCOMP.TAB", records, 2, "choice 69", "UnicodeData compatibility decompositions",
                 "compatibility jamo without a one-character decomposition: " + ranges(left, 4), remap=True)


def arabic_forms(path, rows):
    """Writes the presentation forms of U+0600-U+06FF as a C++ table: {isolated, final, initial, medial}, 0 where
    Unicode has none."""
    forms = {}
    for cp, p in rows.items():
        d = p[5].split()
        if len(d) == 2 and d[0] in ("<isolated>", "<final>", "<initial>", "<medial>"):
            base = int(d[1], 16)
            if 0x0600 <= base <= 0x06FF:
                slot = ("<isolated>", "<final>", "<initial>", "<medial>").index(d[0])
                row = forms.setdefault(base, [0, 0, 0, 0])
                if not row[slot] or cp < row[slot]:
                    row[slot] = cp
    with open(path, "w", encoding="ascii") as f:
        f.write("// Generated by tools/convtables/make_convtables.py from UnicodeData.txt: the presentation forms\n"
                "// {isolated, final, initial, medial} of U+0600..U+06FF, 0 where the character has none.\n")
        for cp in range(0x0600, 0x0700):
            r = forms.get(cp, [0, 0, 0, 0])
            f.write("{0x%04X, 0x%04X, 0x%04X, 0x%04X},\n" % tuple(r))


# --- the transliterations ---------------------------------------------------------------------------------------
# A code holds one to three bytes of the transliteration, right-aligned (a one-letter key is its byte).

def transliteration_code(key):
    code = 0
    for ch in key.encode("ascii"):
        code = code << 8 | ch
    return code


def write_transliteration(folder, index, name, scheme, keys, left):
    """keys: (transliteration, character) in order of preference; the first of a character is written."""
    records, seen, longer = [], set(), []
    for key, ch in keys:
        if len(key) > 3:
            longer.append(f"U+{ch:04X} {key}")
            continue
        code = transliteration_code(key)
        if code not in seen:
            seen.add(code)
            records.append((code, ch))
    what = f"choice {index}"
    out = f"{len(longer)} letters whose transliteration is longer than three bytes"
    if longer:
        out += " (" + ", ".join(longer) + ")"
    if left:
        out += "; " + left
    write_paired(folder, name, records, 3, what, scheme, out)


# ArabTeX's letter key (its consonants, long-vowel carriers and short vowels).
ARABTEX_KEY = [
    ("'", 0x0621), ("A", 0x0627), ("b", 0x0628), ("T", 0x0629), ("t", 0x062A), ("_t", 0x062B), ("^g", 0x062C),
    (".h", 0x062D), ("_h", 0x062E), ("d", 0x062F), ("_d", 0x0630), ("r", 0x0631), ("z", 0x0632),
    ("s", 0x0633), ("^s", 0x0634), (".s", 0x0635), (".d", 0x0636), (".t", 0x0637), (".z", 0x0638), ("`", 0x0639),
    (".g", 0x063A), ("f", 0x0641), ("q", 0x0642), ("k", 0x0643), ("l", 0x0644), ("m", 0x0645), ("n", 0x0646),
    ("h", 0x0647), ("w", 0x0648), ("Y", 0x0649), ("y", 0x064A), ("a", 0x064E), ("i", 0x0650), ("u", 0x064F),
    ("p", 0x067E), ("^c", 0x0686), ("^z", 0x0698), ("v", 0x06A4), ("g", 0x06AF),
]

# Beta Code's letter key and its marks, in the order the scheme writes them after a letter.
BETA_LETTERS = "abgdezhqiklmncoprstufxyw"
BETA_MARKS = [(0x0313, ")"), (0x0314, "("), (0x0308, "+"), (0x0301, "/"), (0x0300, "\\"), (0x0342, "="),
              (0x0345, "|")]


def full_decomposition(rows, cp):
    p = rows.get(cp)
    if not p or not p[5] or p[5].startswith("<"):
        return [cp]
    out = []
    for part in p[5].split():
        out += full_decomposition(rows, int(part, 16))
    return out


def beta_code(rows):
    base = {}
    for i, letter in enumerate(BETA_LETTERS):
        small = 0x03B1 + i + (1 if i >= 17 else 0)  # U+03C2 (final sigma) sits between rho and sigma
        base[small] = letter
        base[small - 0x20] = "*" + letter
    keys = [(letter, cp) for cp, letter in sorted(base.items(), key=lambda kv: len(kv[1]))]
    keys.append(("s2", 0x03C2))
    marks = dict(BETA_MARKS)
    order = [m for m, _ in BETA_MARKS]
    for cp in sorted(rows):
        if not (0x0370 <= cp <= 0x03FF or 0x1F00 <= cp <= 0x1FFF):
            continue
        d = full_decomposition(rows, cp)
        if len(d) < 2 or d[0] not in base or any(m not in marks for m in d[1:]):
            continue
        key = base[d[0]] + "".join(marks[m] for m in sorted(d[1:], key=order.index))
        keys.append((key, cp))
    return keys


def transliterations(folder, rows):
    write_transliteration(folder, 99, "OV2&ATEX.TAB", "ArabTeX letter key", ARABTEX_KEY,
                          "letters with hamza or madda on a carrier (written as the hamza's key)")
    write_transliteration(folder, 100, "OV2&BETA.TAB", "Beta Code letter key, precomposed letters from "
                          "UnicodeData decompositions", beta_code(rows), "")


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in ("tables", "arabic"):
        sys.exit(__doc__)
    unicode_folder = sys.argv[3] if len(sys.argv) == 4 else "/usr/share/unicode"
    if sys.argv[1] == "arabic":
        arabic_forms(sys.argv[2], unicode_data(unicode_folder))
        return
    folder = sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    note("Conversion tables made at build time by tools/convtables/make_convtables.py.")
    note("Each line: the file, the choice(s) it serves, its source, its size and what it leaves out.")
    note("Characters beyond U+FFFF are left out everywhere (the tables hold 16-bit characters).")
    note("")
    iconv_byte(folder)
    uconv_byte(folder)
    python_byte(folder)
    perl_byte(folder)
    iconv_double(folder)
    unihan_tables(folder, unicode_folder)
    rows = unicode_data(unicode_folder)
    korean_compat(folder, rows)
    transliterations(folder, rows)
    note("")
    note("No file (no source on this machine; the loader says which file it cannot open): choices 12, 14-16, "
         "26, 38-40, 42, 59, 81-93, 95-98; 94 is the user's own table.")
    note("")
    note("Licences: the C library's, ICU's and perl's character maps and Unicode's character database (Unicode, Inc. "
         "licence, see /usr/share/doc/unicode-data/copyright) as Debian ships them.")
    with open(os.path.join(folder, "README.txt"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(report) + "\n")


if __name__ == "__main__":
    main()
