// Program and bank chunk records of the VST2 preset-file format ("CcnK" files).
//
// The framework's VST3 wrapper uses them when the VST3 module stands in for the VST2 one:
// it writes the processor state behind a version-2 bank header, so a host can move a
// project from the VST2 module to the VST3 module and keep the instrument's state.
// Written from the file format: big-endian 32-bit fields, a 156-byte bank header.
//
// The framework includes this file inside its own namespace: no system headers here.
#pragma once

#ifndef VGK_VST_FX_STORE
#define VGK_VST_FX_STORE 1

struct fxProgram
{
    int chunkMagic;     // 'CcnK'
    int byteSize;       // of this chunk, minus the magic and the size fields
    int fxMagic;        // 'FxCk' (parameters) or 'FPCh' (opaque chunk)
    int version;
    int fxID;           // the module's unique id
    int fxVersion;
    int numParams;
    char prgName[28];

    union
    {
        float params[1];
        struct
        {
            int size;
            char chunk[1];
        } data;
    } content;
};

struct fxBank
{
    int chunkMagic;     // 'CcnK'
    int byteSize;
    int fxMagic;        // 'FxBk' (programs) or 'FBCh' (opaque chunk)
    int version;        // 1 or 2
    int fxID;
    int fxVersion;
    int numPrograms;
    int currentProgram; // version 2
    char future[124];

    union
    {
        fxProgram programs[1];
        struct
        {
            int size;
            char chunk[8];
        } data;
    } content;
};

static_assert (__builtin_offsetof (fxBank, content) == 156, "bank header layout");
static_assert (__builtin_offsetof (fxProgram, content) == 56, "program header layout");

#endif
