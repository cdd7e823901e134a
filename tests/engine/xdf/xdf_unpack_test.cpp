// Unpacking: round trips, archives made by hand and by xz, every rejection
// of the layout, part failures, and that a failure leaves nothing behind.
#include "engine/xdf/xdf_archive.h"
#include "engine/xdf/xdf_ref.h"
#include "tests/engine/xdf/xdf_test_util.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace xdf_test;
namespace fs = std::filesystem;

namespace {

// Unpacks archives into a cache folder and checks the result, the name handed to the callback and
// the files on disk. Archives come from the packer, from xz or from assembleArchive; given bytes,
// the fixture's unpack saves them as the archive file and runs the loader on it. name starts as
// unset, so an empty name in a test means that the callback ran and reported a refusal. The cache
// root is not created in advance, and treeOf lists nothing for a missing folder. Unpacking the
// same folder again needs a cleared root, because an existing folder is refused.
class UnpackTest : public ::testing::Test {
protected:
    test_support::TempDir tmp;
    fs::path root = tmp.path() / "cache";
    std::string archive = tmp.file("in.xdf");
    std::string name = "unset";

    bool unpack() {
        return xdf::XDFRef::LoadXdfArchiveWithArchivePath(archive, root.string(),
                                                          [this](const std::string& n) { name = n; });
    }
    bool unpack(const Bytes& bytes) {
        writeFile(archive, bytes);
        return unpack();
    }
};

TEST_F(UnpackTest, RoundTripRecreatesTheFolder) {
    // The source lies under src, apart from the cache root, so a D100 found there can only come
    // from unpacking.
    const fs::path doc = tmp.path() / "src" / "D100";
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"doc.ybs", bytesOf(repetitiveText(3000))},
        {"docSrc.xml", bytesOf(repetitiveText(9000))},
        {"docSrc.xml.xdm", bytesOf("[line]\nid=5\n")},
        {"1/h.ebt", randomBytes(500, 2)},
        {"1/1.ebt", bytesOf("ab")},
        {"2/4.ebt", bytesOf(repetitiveText(70000))},
    };
    for (const auto& [file, content] : files)
        writeFile(doc / file, content);
    ASSERT_TRUE(xdf::XDFRef::PackXdfArchiveWithDir(doc.string(), archive));
    ASSERT_TRUE(unpack());
    EXPECT_EQ(name, "D100");
    for (const auto& [file, content] : files)
        EXPECT_EQ(readFile(root / "D100" / file), content) << file;
    // treeOf lists folders too: 6 files + 3 folders = 9, and one stray file would make it 10.
    EXPECT_EQ(treeOf(root).size(), files.size() + 3);  // D100, D100/1, D100/2
}

// xz is an independent coder: its raw x86 + LZMA1 stream, with a header,
// property bytes and CRCs written by hand, must unpack.
TEST_F(UnpackTest, ArchiveBuiltFromXzOutput) {
    const Bytes content = bytesOf(repetitiveText(50000));
    Bytes stream;
    ASSERT_TRUE(runXz(tmp.path(), content, false, stream));
    // The entry gives size and CRC of the unpacked content, 50000 bytes, not of the stream; the
    // property bytes match the options xz ran with.
    const RawPart part =
        lzmaPart("D9\\doc.ybs", kDefaultProps, stream, static_cast<std::uint32_t>(content.size()), crcOf(content));
    // The last part names the folder: 1\h.ebt has no D9 in its path, yet lands in D9/1.
    ASSERT_TRUE(unpack(assembleArchive({storedPart("1\\h.ebt", bytesOf("head")), part})));
    EXPECT_EQ(name, "D9");
    EXPECT_EQ(readFile(root / "D9" / "doc.ybs"), content);
    EXPECT_EQ(readFile(root / "D9" / "1" / "h.ebt"), bytesOf("head"));
}

TEST_F(UnpackTest, ExistingFolderIsKeptAndNamed) {
    writeFile(root / "D100" / "doc.ybs", std::string("mine"));
    EXPECT_FALSE(unpack(assembleArchive({storedPart("1\\h.ebt", bytesOf("new")),
                                         storedPart("D100\\doc.ybs", bytesOf("theirs"))})));
    // The name is still reported although the call returns false, which lets a caller tell a
    // document already there from a refused archive, whose name is empty.
    EXPECT_EQ(name, "D100");
    EXPECT_EQ(treeOf(root), (std::vector<std::string>{"D100", "D100/doc.ybs"}));
    EXPECT_EQ(readFile(root / "D100" / "doc.ybs"), bytesOf("mine"));
}

TEST_F(UnpackTest, FileInTheWayIsNoFolder) {
    writeFile(root / "D100", std::string("a file"));
    EXPECT_FALSE(unpack(assembleArchive({storedPart("D100\\doc.ybs", bytesOf("x"))})));
    EXPECT_EQ(name, "");
}

// Each archive is refused as a whole: no name, nothing in the cache root.
TEST_F(UnpackTest, RejectedArchives) {
    const Bytes good = assembleArchive({storedPart("1\\h.ebt", bytesOf("head")),
                                        storedPart("D100\\doc.ybs", bytesOf("index"))});
    auto flipped = [&](std::size_t at, std::uint8_t mask) {
        Bytes b = good;
        b[at] ^= mask;
        return b;
    };
    // The directory CRC follows the header and two entries, whose names have 7 and 12 bytes: 57 +
    // 32 + 37 = 126.
    const std::size_t crcAt = 57 + (25 + 7) + (25 + 12);
    Bytes appended = good;
    appended.push_back(0);
    Bytes longEntry = good;
    longEntry[57] = 0x01;  // L = 1025
    longEntry[58] = 0x04;
    // assembleArchive computes the CRC over whatever names it is given, so the cases with a bad
    // name have a matching directory CRC and are refused for the name. The cut and appended cases
    // show that the file must have just the length its entries add up to.
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty file", {}},
        {"only magic", bytesOf("xdf1")},
        {"other version", assembleArchive({storedPart("D100\\doc.ybs", bytesOf("x"))}, "xdf2")},
        {"other magic", assembleArchive({storedPart("D100\\doc.ybs", bytesOf("x"))}, "zip1")},
        {"directory crc off by one bit", flipped(crcAt, 0x01)},
        {"entry changed", flipped(57 + 8, 0x01)},
        {"byte appended", appended},
        {"blob cut", Bytes(good.begin(), good.end() - 1)},
        {"header cut", Bytes(good.begin(), good.begin() + 56)},
        {"entry too long", longEntry},
        {"no parts", assembleArchive({})},
        {"too many parts", [] {
             Bytes b = assembleArchive({});
             b[4] = 0x01;  // 20481
             b[5] = 0x50;
             return b;
         }()},
        {"last part not a document file", assembleArchive({storedPart("D100\\notes.txt", bytesOf("x"))})},
        {"folder begins with X", assembleArchive({storedPart("X100\\doc.ybs", bytesOf("x"))})},
        {"no folder", assembleArchive({storedPart("doc.ybs", bytesOf("x"))})},
        {"empty folder", assembleArchive({storedPart("\\doc.ybs", bytesOf("x"))})},
        {"folder name of 256 bytes", assembleArchive({storedPart("D" + std::string(255, 'a') + "\\doc.ybs", bytesOf("x"))})},
        {"folder with a separator", assembleArchive({storedPart("D1/..\\doc.ybs", bytesOf("x"))})},
        {"part climbing out", assembleArchive({storedPart("..\\..\\evil.ebt", bytesOf("x")),
                                               storedPart("D100\\doc.ybs", bytesOf("x"))})},
        {"part with an empty component", assembleArchive({storedPart("1\\\\h.ebt", bytesOf("x")),
                                                           storedPart("D100\\doc.ybs", bytesOf("x"))})},
        {"absolute part", assembleArchive({storedPart("/tmp/evil.ebt", bytesOf("x")),
                                           storedPart("D100\\doc.ybs", bytesOf("x"))})},
        {"dot part", assembleArchive({storedPart(".\\h.ebt", bytesOf("x")),
                                      storedPart("D100\\doc.ybs", bytesOf("x"))})},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // Set anew each round, else the empty name of one case would pass for that of the next.
        name = "unset";
        EXPECT_FALSE(unpack(bytes));
        EXPECT_EQ(name, "");
        // front() is evaluated just when the check fails, that is when the list has an entry.
        EXPECT_TRUE(treeOf(root).empty()) << treeOf(root).front();
    }
    EXPECT_TRUE(unpack(good));  // the unchanged archive is fine
    EXPECT_EQ(name, "D100");
}

TEST_F(UnpackTest, MissingArchive) {
    EXPECT_FALSE(unpack());
    EXPECT_EQ(name, "");
}

TEST_F(UnpackTest, AcceptedNamesAndPlaces) {
    const std::pair<const char*, const char*> cases[] = {
        {"7\\DOCSRC.XML", "7/DOCSRC.XML"},
        {"L5\\doc.ybs.xdm", "L5/doc.ybs.xdm"},
        {"D1\\docSrc.xml.xdm", "D1/docSrc.xml.xdm"},
    };
    // The three cases use different folders, 7, L5 and D1, so the root needs no clearing between
    // them. The first also shows that letter case in the document name is ignored.
    for (auto [part, file] : cases) {
        SCOPED_TRACE(part);
        ASSERT_TRUE(unpack(assembleArchive({storedPart("a\\b\\docSrc.xml", bytesOf("deep")),
                                            storedPart("a\\other.bin", bytesOf("other")),
                                            storedPart(part, bytesOf("last"))})));
        EXPECT_EQ(readFile(root / file), bytesOf("last"));
        const fs::path folder = fs::path(root / file).parent_path();
        EXPECT_EQ(readFile(folder / "docSrc.xml"), bytesOf("deep"));  // document names go to the top
        // Other files keep their subfolder: a\other.bin stays in a, while docSrc.xml loses a\b.
        EXPECT_EQ(readFile(folder / "a" / "other.bin"), bytesOf("other"));
    }
}

// A part that fails extraction fails the unpack when it is the first (and
// nothing is kept); later ones are skipped with a message.
TEST_F(UnpackTest, BadPartFirstOrLater) {
    // Calls (E8) for the x86 converter to change.
    Bytes content = bytesOf(repetitiveText(5000));
    // Puts an E8 with a zero top address byte every 97 bytes, 52 in all, since the x86 converter
    // rewrites just calls whose top byte is 00 or FF. Without them the converted and plain streams
    // would unpack alike, and the case that switches method 1 to 0 would not fail.
    for (std::size_t i = 0; i + 5 < content.size(); i += 97)
        content[i] = 0xE8, content[i + 4] = 0x00;
    Bytes stream;
    ASSERT_TRUE(runXz(tmp.path(), content, false, stream));
    const std::uint32_t crc = crcOf(content);
    const Bytes& props = kDefaultProps;
    RawPart wrongCrc = storedPart("1\\1.ebt", bytesOf("data"));
    wrongCrc.crc ^= 1;
    RawPart badLength = storedPart("1\\1.ebt", bytesOf("data"));
    badLength.blob.pop_back();
    const auto size = static_cast<std::uint32_t>(content.size());
    // These parts sit in a valid directory, so they fail in extraction, not in the layout checks.
    // The 5-byte LZMA blob has the method and 4 property bytes, one short. 0x67 is 103 = 2 * 45 +
    // 1 * 9 + 4, so lc is 4 and lp 1, sum 5.
    const std::vector<std::pair<std::string, RawPart>> cases = {
        {"crc mismatch", wrongCrc},
        {"stored size not size + 1", badLength},
        {"unknown method", [] { RawPart p = storedPart("1\\1.ebt", bytesOf("data")); p.blob[0] = 2; return p; }()},
        {"empty blob", RawPart{"1\\1.ebt", {}, 0, 0}},
        {"lzma blob of 5 bytes", RawPart{"1\\1.ebt", {1, 0x5D, 0, 0, 0}, 1, 0}},
        {"stream cut before its end mark", lzmaPart("1\\1.ebt", props, Bytes(stream.begin(), stream.end() - 8), size, crc)},
        {"stream longer than the entry says", lzmaPart("1\\1.ebt", props, stream, size - 1, crc)},
        {"stream shorter than the entry says", lzmaPart("1\\1.ebt", props, stream, size + 1, crc)},
        {"bytes after the end mark", [&] { Bytes s = stream; s.push_back(0); return lzmaPart("1\\1.ebt", props, s, size, crc); }()},
        {"lc + lp above 4", lzmaPart("1\\1.ebt", {0x67, 0, 0, 0, 1}, stream, size, crc)},
        {"x86 stream read as plain LZMA", [&] { RawPart p = lzmaPart("1\\1.ebt", props, stream, size, crc); p.blob[0] = 0; return p; }()},
    };
    for (const auto& [what, bad] : cases) {
        SCOPED_TRACE(what);
        // The second half of the round before left a D100, and an existing folder would be refused
        // for that reason instead.
        fs::remove_all(root);
        name = "unset";
        EXPECT_FALSE(unpack(assembleArchive({bad, storedPart("D100\\doc.ybs", bytesOf("index"))})));
        EXPECT_EQ(name, "");
        EXPECT_TRUE(treeOf(root).empty());

        fs::remove_all(root);
        // The same part now comes second: the good first part lets the unpack go on, and the
        // message must name the bad one as the archive spells it, with a backslash.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(unpack(assembleArchive({storedPart("1\\h.ebt", bytesOf("head")), bad,
                                            storedPart("D100\\doc.ybs", bytesOf("index"))})));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("1\\1.ebt"), std::string::npos) << err;
        EXPECT_EQ(name, "D100");
        EXPECT_EQ(treeOf(root), (std::vector<std::string>{"D100", "D100/1", "D100/1/h.ebt", "D100/doc.ybs"}));
    }
}

TEST_F(UnpackTest, DuplicatePartKeepsTheFirst) {
    // The second copy is skipped without failing the unpack.
    ASSERT_TRUE(unpack(assembleArchive({storedPart("D3\\doc.ybs", bytesOf("first")),
                                        storedPart("D3\\doc.ybs", bytesOf("second"))})));
    EXPECT_EQ(readFile(root / "D3" / "doc.ybs"), bytesOf("first"));
}

TEST_F(UnpackTest, DictionaryClaimIsNotTrusted) {
    // Properties claiming a 4 GiB dictionary for a small part decode in the
    // part's own size.
    const Bytes content = bytesOf(repetitiveText(5000));
    Bytes stream;
    ASSERT_TRUE(runXz(tmp.path(), content, false, stream));
    // FF FF FF FF claims 4294967295 bytes. No match can reach back further than the 5000 bytes of
    // content, so a window of that size decodes the stream, whatever the claim or the 16 MiB used
    // by xz.
    ASSERT_TRUE(unpack(assembleArchive({lzmaPart("D4\\doc.ybs", {0x5D, 0xFF, 0xFF, 0xFF, 0xFF}, stream,
                                                  static_cast<std::uint32_t>(content.size()), crcOf(content))})));
    EXPECT_EQ(readFile(root / "D4" / "doc.ybs"), content);
}

}  // namespace
