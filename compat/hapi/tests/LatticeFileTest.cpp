// Lattice files: a lattice with sub-lattices saved and loaded back node for node, and the files refused.
#include "compat/hapi/core/MemoryHapi.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace hapi {
namespace {

// Builds a two-level lattice in memory, saves it, loads it under a new name, then saves and loads
// that copy again. Checks use node and arc numbers, so they depend on the order in which nodes and
// arcs are added here.
TEST(LatticeFile, SavesAndLoadsLatticesWithTheirSubLattices) {
    auto dir = std::filesystem::temp_directory_path() / "hapi-latfile";
    std::filesystem::create_directories(dir);
    std::string dictFile = (dir / "d.dic").string(), latFile = (dir / "a.lat").string();
    {
        FILE* f = std::fopen(dictFile.c_str(), "w");
        // The phone set has to come first, since a dictionary without it is refused, and each word
        // may use only phones from that set.
        std::fputs("!!PHONES y eh s n ow\nYES y eh s\nNO n ow\n", f);
        std::fclose(f);
    }
    MemoryHapi h;
    HapiHandle dict = h.CreateDictObject();
    h.DictOverrideFileName(dict, dictFile);
    ASSERT_GT(h.DictInitialise(dict), 0);
    HapiHandle sub = h.CreateLatObject(dict, "ANSWER");
    h.LatModify(sub);
    // The second argument is a word id: 2 and 3 on the middle nodes give two routes, a-y-z and
    // a-n-z.
    int a = h.LatAddNode(sub, 1, 0), y = h.LatAddNode(sub, 2, 0), n = h.LatAddNode(sub, 3, 0), z = h.LatAddNode(sub, 1, 0);
    h.LatAddArc(sub, a, y);
    h.LatAddArc(sub, a, n);
    h.LatAddArc(sub, y, z);
    h.LatAddArc(sub, n, z);
    HapiHandle top = h.CreateLatObject(dict, "TOP");
    h.LatModify(top);
    // Added first so that deleting it leaves a gap at the front: s, m and e were added second to
    // fourth, but must load as nodes 1 to 3.
    int dead = h.LatAddNode(top, 2, 0);
    int s = h.LatAddNode(top, 1, 0), m = h.LatAddSublatNode(top, sub), e = h.LatAddNode(top, 1, 0);
    h.LatDeleteNode(top, dead);   // holes are numbered afresh
    h.LatAddArc(top, s, m);
    int disabled = h.LatAddArc(top, m, e);
    float off = -1e6f;
    // A pointer sets the arc's score; nullptr, as in the check after loading, only reads it.
    h.LatArcScore(top, disabled, &off);
    ASSERT_GT(h.LatSave(top, latFile), 0);

    // The name given here replaces the stored TOP.
    HapiHandle loaded = h.LoadLatObject(dict, latFile, "AGAIN");
    ASSERT_GT(loaded, 0);
    EXPECT_EQ(h.LatName(loaded), "AGAIN");
    int arcs = 0;
    EXPECT_EQ(h.LatSize(loaded, &arcs), 3);
    EXPECT_EQ(arcs, 2);
    // Node 2 is m, moved down one place by the deleted node.
    HapiHandle loadedSub = h.LatNodeSublatObject(loaded, 2);
    ASSERT_GT(loadedSub, 0);
    // The sub-lattice is built from the file as a new object, even though one named ANSWER already
    // exists.
    EXPECT_NE(loadedSub, sub);
    EXPECT_EQ(h.LatName(loadedSub), "ANSWER");
    EXPECT_EQ(h.LatSize(loadedSub, &arcs), 4);
    EXPECT_EQ(h.LatNodeWordId(loadedSub, 2), 2);
    EXPECT_FLOAT_EQ(h.LatArcScore(loaded, 2, nullptr), -1e6f);
    // Saved again, it reads the same.
    std::string again = (dir / "b.lat").string();
    ASSERT_GT(h.LatSave(loaded, again), 0);
    // An empty name keeps the one in the file, which shows that the replaced name was saved.
    HapiHandle third = h.LoadLatObject(dict, again, "");
    EXPECT_EQ(h.LatName(third), "AGAIN");

    // A word the dictionary lacks fails the load and leaves no lattice behind.
    HapiHandle other = h.CreateDictObject();
    // This dictionary was never initialised from a file, so it has neither YES nor NO.
    EXPECT_EQ(h.LoadLatObject(other, latFile, ""), -1);
    std::filesystem::remove_all(dir);
}

TEST(LatticeFile, RefusesBadFiles) {
    const char* bad[] = {
        "",
        "NODE 1 NULL\n",
        "LATTICE A\nNODE 1 NULL\n",                       // no END
        "LATTICE A\nNODE 2 NULL\nEND\n",                  // numbered out of order
        "LATTICE A\nNODE 1 SUB B\nEND\n",                 // sub-lattice not given before
        "LATTICE A\nNODE 1 NULL\nARC 1 2 0\nEND\n",       // arc to no node
        "LATTICE A\nNODE 1 NULL\nARC 1 1 x\nEND\n",       // bad score
        "LATTICE A\nNODE 1 NULL\nARC 1 1 1e99\nEND\n",    // score past a float
        "LATTICE A\nEND\nLATTICE A\nEND\n",               // one name twice
        "LATTICE A\nLATTICE B\nEND\n",
        "LATTICE\nEND\n",
        "LATTICE A\nNODE 1 WORD\nEND\n",
        "LATTICE A\nFOO\nEND\n",
    };
    std::vector<LatFileBlock> blocks;
    std::string error;
    for (const char* b : bad) EXPECT_FALSE(ParseLatticeFile(b, blocks, error)) << b;
    // Parsing takes no dictionary, so YES is kept as plain text here; words are matched only when
    // a lattice object is loaded.
    ASSERT_TRUE(ParseLatticeFile("# c\r\nLATTICE A B\r\nNODE 1 WORD YES\r\nEND\r\n", blocks, error)) << error;
    EXPECT_EQ(blocks[0].name, "A B");
    // Writing normalises the text: the comment line and the carriage returns are gone, while the
    // space inside the name stays.
    EXPECT_EQ(FormatLatticeFile(blocks), "LATTICE A B\nNODE 1 WORD YES\nEND\n");
}

}  // namespace
}  // namespace hapi
