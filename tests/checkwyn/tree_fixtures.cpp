/*
 * Writes the FLAC trees that the header declares. One tiny encoded image is written to several
 * places, folder links are made that lead back up the tree, and folders are stacked until a path
 * length is passed.
 */
#include "tree_fixtures.h"

#include "tree_links.h"

FlacImage TinyFlac()
{
    FlacRecipe recipe;
    recipe.sampleRate = 8000;
    recipe.blockSize = 256;
    recipe.staircase = true;
    // 512 samples at 256 per block makes the two frames that TinyFlac promises.
    recipe.totalSamples = 512;
    return EncodeFlac(recipe);
}

LoopTree MakeLoopTree(const TempFolder& root)
{
    LoopTree tree;
    const FlacImage tiny = TinyFlac();
    tree.files.push_back(root.Write("a/b/x.flac", tiny));
    tree.files.push_back(root.Write("c/y.flac", tiny));
    struct Kind {
        const char* name;
        bool (*make)(const std::string&, const std::string&, std::string&);
    };
    // Each kind makes three links in turn, and && stops a kind at its first refusal. A kind counts
    // in linksMade only when all three links exist; otherwise the error from the call that failed
    // goes into refused.
    for (const Kind& kind : {Kind{"symlink", MakeFolderSymlink}, Kind{"junction", MakeJunction}}) {
        std::string why;
        const std::string name = kind.name;
        // The three links lead from a/b up to the root, from a to a itself (its own parent), and
        // from c across to the sibling a.
        const bool toRoot = kind.make(root.Path(), root.Join("a/b/up-" + name), why);
        const bool toParent = toRoot && kind.make(root.Join("a"), root.Join("a/self-" + name), why);
        const bool across = toParent && kind.make(root.Join("a"), root.Join("c/to-a-" + name), why);
        if (across)
            ++tree.linksMade;
        else
            tree.refused += name + ": " + why + "; ";
    }
    return tree;
}

std::vector<std::string> MakeLongPathTree(const TempFolder& root, std::size_t length)
{
    const FlacImage tiny = TinyFlac();
    const std::string step = "a folder name of fifty characters for deep trees-";
    std::string relative;
    std::vector<std::string> files;
    // The number in each folder name is files.size(), so folders above the halfway file end in 0
    // and those below it end in 1. Only the first crossing of length / 2 writes a file.
    while (root.Join(relative).size() < length) {
        relative += step + std::to_string(files.size()) + "/";
        if (files.empty() && root.Join(relative).size() > length / 2)
            files.push_back(root.Write(relative + u8"半路.flac", tiny));
    }
    // The loop stops once the joined folder path reaches length, so this file's path is always
    // longer than length.
    files.push_back(root.Write(relative + u8"最深的曲子.flac", tiny));
    return files;
}
