// Packing: the layout written, the choice of the last part, the LZMA blobs
// against xz, and what a failed pack leaves behind.
#include "engine/xdf/xdf_archive.h"
#include "engine/xdf/xdf_ref.h"
#include "tests/engine/xdf/xdf_test_util.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <unistd.h>

using namespace xdf_test;
namespace fs = std::filesystem;

namespace {

// Packs small document folders into a scratch directory and checks the bytes of the archive, the
// return values and the files left on disk. The fixture gives each test its own folder and target
// path; after packing, partsOf cuts the file into Part records by offsets alone, and the tests
// compare these with what was put in. An archive is a 57-byte header, one entry per part, a CRC
// over both, then the blobs in entry order. The dictionary and path helpers are called directly,
// without the fixture.
struct Part {
    std::string name;
    std::uint8_t method;
    std::uint32_t stored, size, crc;
    Bytes blob;
};

// Reads back what the packer wrote, leaning only on the layout.
std::vector<Part> partsOf(const Bytes& a) {
    // The part count sits right after the four magic bytes, and the entries begin at 57: 4 magic,
    // 4 count, 1 byte, then three fields of 16 bytes, 9 + 48.
    std::vector<Part> parts(getU32(a, 4));
    std::size_t pos = 57;
    for (Part& p : parts) {
        const std::uint32_t length = getU32(a, pos);
        p.stored = getU32(a, pos + 4);
        p.size = getU32(a, pos + 8);
        p.crc = getU32(a, pos + 12);
        // The name starts after 24 fixed bytes and is read up to its NUL, so an entry is 24 + name
        // + 1 bytes long; the 8 bytes after the CRC are passed over.
        p.name = reinterpret_cast<const char*>(a.data() + pos + 24);
        pos += length;
    }
    // Steps over the directory CRC; the blobs follow with no gaps, so each start is the sum of the
    // stored sizes before it.
    pos += 4;
    for (Part& p : parts) {
        p.blob.assign(a.begin() + static_cast<long>(pos), a.begin() + static_cast<long>(pos + p.stored));
        p.method = p.blob[0];
        pos += p.stored;
    }
    return parts;
}

class PackTest : public ::testing::Test {
protected:
    // Declared first because doc and target are built from it, and members are initialised in
    // order of declaration.
    test_support::TempDir tmp;
    fs::path doc = tmp.path() / "D100";
    std::string target = tmp.file("out.xdf");

    void makeDocument() {
        writeFile(doc / "doc.ybs", repetitiveText(3000));
        writeFile(doc / "docSrc.xml", repetitiveText(5000));
        writeFile(doc / "docSrc.xml.xdm", std::string("[highlight]\nid=1\n"));
        writeFile(doc / "1" / "h.ebt", randomBytes(700, 1));
    }
};

TEST_F(PackTest, LayoutOfOnePartArchive) {
    writeFile(doc / "doc.ybs", repetitiveText(100));
    ASSERT_TRUE(xdf::XDFRef::PackXdfArchiveWithDir(doc.string(), target));
    const Bytes a = readFile(target);
    const Bytes start = {0x78, 0x64, 0x66, 0x31, 0x01, 0x00, 0x00, 0x00, 0x01};
    // 37 is the one entry, 12 name bytes + 25, and 4 the CRC. The assert also keeps the reads
    // below inside the buffer.
    ASSERT_GT(a.size(), 57u + 37 + 4);
    EXPECT_TRUE(std::equal(start.begin(), start.end(), a.begin()));
    EXPECT_TRUE(std::all_of(a.begin() + 41, a.begin() + 57, [](std::uint8_t c) { return c == 0; }));
    EXPECT_EQ(getU32(a, 57), 0x25u);  // "D100\doc.ybs" + 25
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data() + 57 + 24)), "D100\\doc.ybs");
    const Bytes directory(a.begin(), a.begin() + 57 + 37);
    EXPECT_EQ(getU32(a, 57 + 37), crcOf(directory));
    const auto parts = partsOf(a);
    EXPECT_EQ(a.size(), 57u + 37 + 4 + parts[0].stored);
    EXPECT_EQ(parts[0].crc, crcOf(bytesOf(repetitiveText(100))));
}

TEST_F(PackTest, DescriptionIsTheLastPartAndNamesFolderAndFile) {
    makeDocument();
    ASSERT_TRUE(xdf::XDFRef::PackXdfArchiveWithDir(doc.string(), target));
    const auto parts = partsOf(readFile(target));
    std::vector<std::string> names;
    for (const Part& p : parts)
        names.push_back(p.name);
    // Checked before the sort, which destroys the archive order; the order of the other parts is
    // left open.
    EXPECT_EQ(names.back(), "D100\\docSrc.xml");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"1\\h.ebt", "D100\\doc.ybs", "D100\\docSrc.xml",
                                               "D100\\docSrc.xml.xdm"}));
}

// How each kind of content is kept: tiny files and incompressible ones are
// stored, the rest goes through the x86 converter and LZMA.
TEST_F(PackTest, MethodPerContent) {
    struct Case {
        const char* file;
        Bytes content;
        std::uint8_t method;
    };
    // An LZMA blob carries 6 bytes besides its stream, the method and five property bytes, so
    // content of 5 bytes would leave the stream -1 bytes.
    const std::vector<Case> cases = {
        {"tiny.ebt", bytesOf("abc"), 0xFF},
        {"four.ebt", bytesOf("abcd"), 0xFF},
        {"random.ebt", randomBytes(4000, 7), 0xFF},
        {"text.ebt", bytesOf(repetitiveText(20000)), 1},
        {"five.ebt", bytesOf("aaaaa"), 0xFF},  // no stream of 5 bytes fits in 5 - 6
    };
    for (const Case& c : cases)
        writeFile(doc / "1" / c.file, c.content);
    writeFile(doc / "doc.ybs", repetitiveText(10));
    ASSERT_TRUE(xdf::XDFRef::PackXdfArchiveWithDir(doc.string(), target));
    const auto parts = partsOf(readFile(target));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto it = std::find_if(parts.begin(), parts.end(),
                               [&](const Part& p) { return p.name == std::string("1\\") + c.file; });
        ASSERT_NE(it, parts.end());
        EXPECT_EQ(it->method, c.method);
        EXPECT_EQ(it->size, c.content.size());
        EXPECT_EQ(it->crc, crcOf(c.content));
        if (c.method == 0xFF) {
            EXPECT_EQ(it->stored, c.content.size() + 1);
            EXPECT_TRUE(std::equal(c.content.begin(), c.content.end(), it->blob.begin() + 1));
        } else {
            EXPECT_LE(it->stored, c.content.size());
        }
    }
}

// Our streams are plain raw LZMA1 after the x86 converter: xz reads them
// with the container's options, and the property bytes are those of the
// classic default encoder with the dictionary fitted to the part.
TEST_F(PackTest, LzmaBlobsDecodeWithXz) {
    const Bytes content = bytesOf(repetitiveText(300000));
    writeFile(doc / "doc.ybs", content);
    ASSERT_TRUE(xdf::XDFRef::PackXdfArchiveWithDir(doc.string(), target));
    const Part part = partsOf(readFile(target)).at(0);
    ASSERT_EQ(part.method, 1);
    // Byte 0 is the method, 1 to 5 are the properties and the raw stream starts at 6. The last
    // four property bytes hold the dictionary size, low byte first: 0x00060000 is 393216.
    const Bytes props(part.blob.begin() + 1, part.blob.begin() + 6);
    EXPECT_EQ(props, (Bytes{0x5D, 0x00, 0x00, 0x06, 0x00}));  // 384 KiB holds 300000 bytes
    Bytes decoded;
    ASSERT_TRUE(runXz(tmp.path(), Bytes(part.blob.begin() + 6, part.blob.end()), true, decoded));
    EXPECT_EQ(decoded, content);
}

TEST(PackDictionary, SmallestFittingSizeUpTo16MiB) {
    // Sizes go up by steps of 2^n and 2^n + 2^(n-1), from 4096. For 300000 the step 262144 is too
    // small and the next, 262144 + 131072 = 393216, holds it; 4097 moves to 4096 + 2048 = 6144.
    // Above 16 MiB the result stays there.
    const std::pair<std::uint64_t, std::uint32_t> cases[] = {
        {0, 4096},          {4096, 4096},        {4097, 6144},          {6145, 8192},
        {300000, 393216},   {16u << 20, 16u << 20}, {100u << 20, 16u << 20},
    };
    for (auto [size, dict] : cases)
        EXPECT_EQ(xdf::xdf_dictionary_size(size), dict) << size;
    // Parts of 16 MiB and more get exactly the classic default properties.
    lzma_options_lzma options{};
    lzma_lzma_preset(&options, 5);
    // Set after the preset, which fills in a dictionary size of its own. 40 MiB is capped at 16
    // MiB, 0x01000000, hence the final 01 in the expected bytes.
    options.dict_size = xdf::xdf_dictionary_size(40u << 20);
    lzma_filter filter{LZMA_FILTER_LZMA1, &options};
    std::uint8_t props[5];
    ASSERT_EQ(lzma_properties_encode(&filter, props), LZMA_OK);
    EXPECT_EQ(Bytes(props, props + 5), (Bytes{0x5D, 0x00, 0x00, 0x00, 0x01}));
}

// The last part is chosen by file name among the folder's own files, so
// "xml" elsewhere in the path misleads nothing, and a folder that is not a
// document gives no archive.
TEST_F(PackTest, LastPartIgnoresXmlInTheFolderPath) {
    // Here xml stands in a parent folder's name and ends a file in a subfolder; neither counts, so
    // doc.ybs, the document file directly in D7, closes the archive.
    const fs::path root = tmp.path() / "xml-cache" / "D7";
    writeFile(root / "doc.ybs", repetitiveText(50));
    writeFile(root / "1" / "1.ebt", repetitiveText(50));
    writeFile(root / "1" / "notes.xml", repetitiveText(50));
    ASSERT_TRUE(xdf::XDFRef::PackXdfArchiveWithDir(root.string(), target));
    EXPECT_EQ(partsOf(readFile(target)).back().name, "D7\\doc.ybs");
}

TEST_F(PackTest, TrailingSeparatorsAreIgnored) {
    makeDocument();
    // If the separators stayed, the folder name taken from the path would be empty and its parts
    // would begin with a backslash.
    ASSERT_TRUE(xdf::XDFRef::PackXdfArchiveWithDir(doc.string() + "//", target));
    for (const Part& p : partsOf(readFile(target)))
        EXPECT_NE(p.name[0], '\\') << p.name;
    // A fresh root, because tmp already holds a D100 and unpacking refuses a folder that exists.
    // The null callback shows that the name report is optional.
    test_support::TempDir root;
    EXPECT_TRUE(xdf::XDFRef::LoadXdfArchiveWithArchivePath(target, root.str(), nullptr));
}

TEST_F(PackTest, FailedPackKeepsTheOldTarget) {
    writeFile(doc / "1" / "1.ebt", repetitiveText(50));  // no document file
    writeFile(target, std::string("old archive"));
    EXPECT_FALSE(xdf::XDFRef::PackXdfArchiveWithDir(doc.string(), target));
    EXPECT_EQ(readFile(target), bytesOf("old archive"));
    EXPECT_FALSE(xdf::XDFRef::PackXdfArchiveWithDir((tmp.path() / "missing").string(), target));
    EXPECT_EQ(readFile(target), bytesOf("old archive"));
    // The listing is of the whole scratch folder, so a temporary file left beside the target would
    // show up.
    EXPECT_EQ(treeOf(tmp.path()), (std::vector<std::string>{"D100", "D100/1", "D100/1/1.ebt", "out.xdf"}));
}

TEST_F(PackTest, SuccessReplacesTheOldTarget) {
    makeDocument();
    writeFile(target, std::string("old archive"));
    ASSERT_TRUE(xdf::XDFRef::PackXdfArchiveWithDir(doc.string(), target));
    EXPECT_EQ(partsOf(readFile(target)).size(), 4u);
}

// The unpacker's directory holds 20480 parts; more would give an archive
// nobody reads, so the writer refuses before it opens anything.
TEST_F(PackTest, MorePartsThanAReaderTakesAreRefused) {
    writeFile(doc / "doc.ybs", std::string("x"));
    const std::vector<std::string> files(xdf::kMaxParts + 1, (doc / "doc.ybs").string());
    EXPECT_EQ(xdf::xdf_write_archive(target.c_str(), files), 0);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(PackTest, SymbolicLinksAreNotPacked) {
    makeDocument();
    writeFile(tmp.path() / "outside.txt", std::string("secret"));
    // The link ends like a normal part and points to a regular file outside the folder, so
    // following it would pull foreign content into the archive.
    fs::create_symlink(tmp.path() / "outside.txt", doc / "1" / "link.ebt");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(xdf::XDFRef::PackXdfArchiveWithDir(doc.string(), target));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("d_name:" + (doc / "1").string() + "/link.ebt\n"), std::string::npos);
    EXPECT_NE(out.find((doc / "doc.ybs").string() + "\n"), std::string::npos);
    for (const Part& p : partsOf(readFile(target)))
        EXPECT_EQ(p.name.find("link"), std::string::npos);
}

TEST_F(PackTest, TwoFoldersGiveTwoSeparateArchives) {
    makeDocument();
    const fs::path other = tmp.path() / "D200";
    writeFile(other / "docSrc.xml", repetitiveText(80));
    writeFile(other / "2" / "5.ebt", randomBytes(40, 3));
    ASSERT_TRUE(xdf::XDFRef::PackXdfArchiveWithDir(doc.string(), tmp.file("a.xdf")));
    // Both packs run in one process, so parts kept over from the first would raise the second
    // count above 2.
    ASSERT_TRUE(xdf::XDFRef::PackXdfArchiveWithDir(other.string(), tmp.file("b.xdf")));
    EXPECT_EQ(partsOf(readFile(tmp.file("a.xdf"))).size(), 4u);
    const auto b = partsOf(readFile(tmp.file("b.xdf")));
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].name, "2\\5.ebt");
    EXPECT_EQ(b[1].name, "D200\\docSrc.xml");
}

TEST(PathHelpers, PrefixSuffixAndParent) {
    struct Fix {
        const char *text, *part;
        int prefix, suffix;
    };
    // Three answers: 1 for a match, 0 for none, and -1 for a null text, an empty string on either
    // side or a part longer than the text.
    const Fix fixes[] = {
        {"D100/doc.ybs", "D100", 1, 0}, {"D100/doc.ybs", "doc.ybs", 0, 1}, {"abc", "abcd", -1, -1},
        {"", "a", -1, -1},              {"abc", "", -1, -1},               {nullptr, "a", -1, -1},
        {"abc", "abc", 1, 1},
    };
    for (const Fix& f : fixes) {
        EXPECT_EQ(xdf::xdf_has_prefix(f.text, f.part), f.prefix) << (f.text ? f.text : "null") << " " << f.part;
        EXPECT_EQ(xdf::xdf_has_suffix(f.text, f.part), f.suffix) << (f.text ? f.text : "null") << " " << f.part;
    }
    // The cut is at the last separator of either kind, so a/b\c gives a/b. A root keeps its
    // separator, and a bare name gives the current folder.
    const std::pair<const char*, const char*> parents[] = {
        {"a/b/c", "a/b"}, {"a\\b", "a"}, {"/top", "/"}, {"C:\\x", "C:\\"}, {"plain", "."}, {"a/b\\c", "a/b"},
    };
    for (auto [path, parent] : parents)
        EXPECT_EQ(xdf::xdf_parent_dir(path), parent) << path;
}

TEST(PathHelpers, MakeDirsAndFiles) {
    test_support::TempDir tmp;
    const std::string deep = tmp.file("a/b/c");
    // 1 means created, with the missing levels above it; the file a/f below relies on the folder a
    // made here.
    EXPECT_EQ(xdf::xdf_make_dirs(deep), 1);
    EXPECT_EQ(xdf::xdf_make_dirs(deep), 0);  // there already
    EXPECT_TRUE(fs::is_directory(deep));
    const std::string file = tmp.file("a/f");
    const std::uint8_t bytes[] = {1, 2, 3};
    EXPECT_EQ(xdf::xdf_write_file(file.c_str(), bytes, 3), 1);
    EXPECT_EQ(xdf::xdf_write_file(file.c_str(), bytes, 3), 0);  // never replaces
    EXPECT_EQ(xdf::xdf_file_exists(file.c_str()), 1);
    EXPECT_EQ(xdf::xdf_file_size(file.c_str()), 3);
    EXPECT_EQ(xdf::xdf_file_size(tmp.file("none").c_str()), -1);
    std::vector<std::uint8_t> read;
    EXPECT_EQ(xdf::xdf_read_file(file.c_str(), read), 1);
    EXPECT_EQ(read, (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace
