// The pinyin dictionary of a data folder, loaded as the library loads it: the syllables, the memory dictionary
// and the disk dictionary's index whole, the disk dictionary read range by range. `withIndex` false leaves the
// index out, as when its file is missing.
#pragma once

#include "base/core/FileIO.h"
#include "scripts/chinese/core/PinyinDictionary.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace ovchn {

struct PinyinFolder {
    SyllableTable syllables;
    PinyinDictionary dictionary;
    base::Bytes disk;
    int zi = -1;

    bool Load(const std::filesystem::path& folder, bool withIndex = true) {
        base::Bytes idx, ptr, mem, memPtr, diskIndex;
        if (!base::ReadFileBytes(folder / "pinyin.idx", SIZE_MAX, &idx) ||
            !base::ReadFileBytes(folder / "pinyin.ptr", SIZE_MAX, &ptr) ||
            !base::ReadFileBytes(folder / "ovchnmem.dic", SIZE_MAX, &mem) ||
            !base::ReadFileBytes(folder / "ovchnptr.dic", SIZE_MAX, &memPtr) ||
            !base::ReadFileBytes(folder / "ovchndsk.dic", SIZE_MAX, &disk))
            return false;
        if (!Use(idx, ptr, mem, memPtr)) return false;
        return !withIndex || (base::ReadFileBytes(folder / "ovchnidx.dic", SIZE_MAX, &diskIndex) &&
                              dictionary.SetDiskIndex(diskIndex) && dictionary.HasDiskIndex());
    }

    bool Use(base::ByteSpan idx, base::ByteSpan ptr, base::ByteSpan mem, base::ByteSpan memPtr) {
        if (!syllables.Load(idx, ptr) || !dictionary.Load(mem, memPtr)) return false;
        zi = syllables.Find("zi");
        dictionary.SetDisk(DiskInMemory(disk), uint32_t(disk.size()));
        return true;
    }
};

}  // namespace ovchn
