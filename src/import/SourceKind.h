#pragma once

// The kinds of source the wizard reads, numbered as the source list's item data.
enum class SourceKind {
    Excel = 1,
    Access = 2,
    Csv = 3,
    Oracle = 4,
    MsSql = 5,
    Other = 7,
};
