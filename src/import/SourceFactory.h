#pragma once

#include "import/ImportSource.h"
#include "import/SourceKind.h"

#include <memory>

// Connects a source of a kind from its connection string (SourceConnectionString).
class SourceFactory {
public:
    // Raises with the reader's or the driver's message.
    static std::unique_ptr<ImportSource> Open(SourceKind kind, const QString& connectionString);
};
