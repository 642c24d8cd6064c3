#!/usr/bin/python3
"""Rule check of a PDF/A-2b written by the program, one row per rule.

Prints "ok" or "FAIL" with the clause of ISO 19005-2 each row checks and
exits 1 when a row fails. Rows cover clauses 6.1.2, 6.1.3, 6.1.7.1, 6.1.7.2,
6.2.3, 6.2.4.3, 6.2.8, 6.2.10 (transparency), 6.2.11.4.1, 6.2.11.5 (widths),
6.2.11.7.2, 6.6.2.1, 6.6.2.3 (Info against XMP), 6.6.4, 6.5/6.6 (no actions,
no JavaScript) and 6.8 (no embedded files). Not checked here: the full XMP
schema validation (6.6.2.3.3 extension schemas), 6.1.6 (string and number
limits beyond what qpdf checks), 6.1.12/6.1.13 implementation limits, 6.2.9
(rendering intents), 6.3 annotations and 6.4 interactive forms (the writer
makes neither), 6.7 logical structure (level b needs none), optional content
(6.9) and the ICC profile's inner validity beyond its header.
"""
import re
import struct
import sys
import xml.etree.ElementTree as ET

import pikepdf

NS = {
    "rdf": "http://www.w3.org/1999/02/22-rdf-syntax-ns#",
    "pdfaid": "http://www.aiim.org/pdfa/ns/id/",
    "dc": "http://purl.org/dc/elements/1.1/",
    "xmp": "http://ns.adobe.com/xap/1.0/",
    "pdf": "http://ns.adobe.com/pdf/1.3/",
}
ALLOWED_IMAGE_FILTERS = {"/DCTDecode", "/JBIG2Decode", "/CCITTFaxDecode", "/RunLengthDecode", "/FlateDecode"}

rows = []


def row(clause, name, ok, detail=""):
    rows.append((clause, name, bool(ok), detail))


def filters_of(stream):
    f = stream.get("/Filter")
    if f is None:
        return []
    return [str(x) for x in f] if isinstance(f, pikepdf.Array) else [str(f)]


def pdf_date_to_xmp(date):
    m = re.fullmatch(r"D:(\d{4})(\d\d)(\d\d)(\d\d)(\d\d)(\d\d)([+-])(\d\d)'(\d\d)'", date)
    if not m:
        return None
    y, mo, d, h, mi, s, sign, zh, zm = m.groups()
    return f"{y}-{mo}-{d}T{h}:{mi}:{s}{sign}{zh}:{zm}"


def glyph_advance_thousandths(program):
    count = struct.unpack(">H", program[4:6])[0]
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", program[12 + 16 * i: 28 + 16 * i])
        tables[tag] = offset
    upem = struct.unpack(">H", program[tables[b"head"] + 18: tables[b"head"] + 20])[0]
    metrics = struct.unpack(">H", program[tables[b"hhea"] + 34: tables[b"hhea"] + 36])[0]
    hmtx = tables[b"hmtx"]
    advances = [struct.unpack(">H", program[hmtx + 4 * k: hmtx + 4 * k + 2])[0] for k in range(metrics)]
    return [a * 1000 / upem for a in advances]


def main(path):
    raw = open(path, "rb").read()
    pdf = pikepdf.open(path)
    lines = raw.split(b"\n")
    row("6.1.2", "header %PDF-1.7", lines[0] == b"%PDF-1.7")
    row("6.1.2", "binary comment of four bytes above 127", lines[1][:1] == b"%" and len(lines[1]) >= 5
        and all(b > 127 for b in lines[1][1:5]))
    trailer = pdf.trailer
    row("6.1.3", "trailer has an ID of two strings", "/ID" in trailer and len(trailer.ID) == 2)
    row("6.1.3", "no encryption", "/Encrypt" not in trailer)
    row("6.1.3", "nothing after the last %%EOF", raw.endswith(b"%%EOF\n"))

    streams = [o for o in pdf.objects if isinstance(o, pikepdf.Stream)]
    row("6.1.7.1", "no external stream data (F, FFilter, FDecodeParms)",
        all(k not in s for s in streams for k in ("/F", "/FFilter", "/FDecodeParms")))
    row("6.1.7.2", "no LZWDecode", all("/LZWDecode" not in filters_of(s) for s in streams))

    root = pdf.Root
    meta = root.get("/Metadata")
    row("6.6.2.1", "catalog has an XMP metadata stream", meta is not None and meta.get("/Type") == "/Metadata"
        and meta.get("/Subtype") == "/XML")
    row("6.6.2.1", "metadata stream is not filtered", meta is not None and not filters_of(meta))
    xmp = meta.read_bytes().decode("utf-8") if meta is not None else ""
    row("6.6.2.1", "metadata is a complete xpacket", xmp.startswith("<?xpacket begin=") and xmp.endswith("<?xpacket end=\"w\"?>"))
    try:
        description = ET.fromstring(re.sub(r"<\?xpacket[^>]*\?>", "", xmp)).find(".//rdf:Description", NS)
    except ET.ParseError:
        description = None
    row("6.6.2.1", "metadata is well-formed XML with an rdf:Description", description is not None)
    if description is None:
        description = ET.Element("empty")
    text = lambda tag: description.findtext(tag, default=None, namespaces=NS)
    row("6.6.4", "pdfaid:part 2", text("pdfaid:part") == "2")
    row("6.6.4", "pdfaid:conformance B", text("pdfaid:conformance") == "B")
    info = trailer.get("/Info", {})
    title = description.find("dc:title/rdf:Alt/rdf:li", NS)
    if "/Title" in info:
        row("6.6.3", "dc:title equals the Info title", title is not None and title.text == str(info.Title))
    if "/Creator" in info:
        row("6.6.3", "xmp:CreatorTool equals the Info creator", text("xmp:CreatorTool") == str(info.Creator))
    if "/Producer" in info:
        row("6.6.3", "pdf:Producer equals the Info producer", text("pdf:Producer") == str(info.Producer))
    row("6.6.3", "xmp:CreateDate equals the Info creation date",
        "/CreationDate" in info and pdf_date_to_xmp(str(info.CreationDate)) is not None
        and pdf_date_to_xmp(str(info.CreationDate)) == text("xmp:CreateDate"))
    row("6.6.3", "no ModDate in Info without xmp:ModifyDate", "/ModDate" not in info or text("xmp:ModifyDate"))

    intents = root.get("/OutputIntents", [])
    pdfa_intents = [i for i in intents if i.get("/S") == "/GTS_PDFA1"]
    row("6.2.3", "one GTS_PDFA1 output intent", len(pdfa_intents) == 1)
    profile = pdfa_intents[0].get("/DestOutputProfile") if pdfa_intents else None
    icc = profile.read_bytes() if profile is not None else b""
    row("6.2.3", "output profile is an RGB display profile with N 3",
        profile is not None and profile.get("/N") == 3 and icc[12:16] == b"mntr" and icc[16:20] == b"RGB ")
    row("6.2.3", "output profile is ICC version 4 or lower", len(icc) > 8 and icc[8] <= 4)
    row("6.2.3", "output profile's length matches its header", len(icc) >= 4 and struct.unpack(">I", icc[:4])[0] == len(icc))

    images = [s for s in streams if s.get("/Subtype") == "/Image"]
    row("6.2.4.3", "images use DeviceGray or DeviceRGB (the output intent is RGB)",
        all(str(i.get("/ColorSpace")) in ("/DeviceGray", "/DeviceRGB") for i in images))
    row("6.2.8", "image filters are allowed ones", all(set(filters_of(i)) <= ALLOWED_IMAGE_FILTERS for i in images))
    row("6.2.8", "no Alternates, no OPI, no Interpolate true",
        all("/Alternates" not in i and "/OPI" not in i and i.get("/Interpolate") is not True for i in images))
    ccitt = [i for i in images if "/CCITTFaxDecode" in filters_of(i)]
    row("our rule", "CCITT images code the paper as white runs (BlackIs1 false)",
        all(i.DecodeParms.get("/BlackIs1") is False for i in ccitt))
    row("our rule", "black-and-white images are DeviceGray",
        all(str(i.get("/ColorSpace")) == "/DeviceGray" for i in images if i.get("/BitsPerComponent") == 1))

    row("6.2.10", "no soft masks on images", all("/SMask" not in i for i in images))
    states = []
    pages_ok = True
    fonts = []
    for page in pdf.pages:
        resources = page.get("/Resources", {})
        states += [value for _, value in resources.get("/ExtGState", {}).items()]
        fonts += [value for _, value in resources.get("/Font", {}).items()]
        pages_ok = pages_ok and "/Group" not in page and "/AA" not in page
    row("6.2.10", "graphics states are opaque (ca, CA 1, no SMask, normal blending)",
        all(float(s.get("/ca", 1)) == 1 and float(s.get("/CA", 1)) == 1 and s.get("/SMask", "/None") == "/None"
            and str(s.get("/BM", "/Normal")) in ("/Normal", "/Compatible") for s in states))
    row("6.2.10 / 6.5", "pages have no transparency group and no actions", pages_ok)

    unique_fonts = {f.objgen: f for f in fonts}.values()
    for font in unique_fonts:
        name = str(font.get("/BaseFont"))
        descendant = font.DescendantFonts[0] if font.get("/Subtype") == "/Type0" else font
        descriptor = descendant.get("/FontDescriptor")
        program = None
        for key in ("/FontFile", "/FontFile2", "/FontFile3"):
            if descriptor is not None and key in descriptor:
                program = descriptor[key]
        row("6.2.11.4.1", f"font {name} is embedded", program is not None)
        row("6.2.11.7.2", f"font {name} has a ToUnicode map", "/ToUnicode" in font)
        if program is not None and "/FontFile2" in descriptor and "/DW" in descendant:
            advances = glyph_advance_thousandths(program.read_bytes())
            row("6.2.11.5", f"font {name}: DW matches the glyph's advance", advances[-1] == float(descendant.DW))

    row("6.6.1 / 6.5", "no JavaScript, no open action, no document actions",
        "/OpenAction" not in root and "/AA" not in root and "/JavaScript" not in root.get("/Names", {}))
    row("6.8", "no embedded files", "/EmbeddedFiles" not in root.get("/Names", {}))

    failed = [r for r in rows if not r[2]]
    for clause, name, ok, detail in rows:
        print(f"{'ok  ' if ok else 'FAIL'} {clause}: {name}{' (' + detail + ')' if detail else ''}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
