#pragma once

#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedPartitionCatalog.h"
#include "ora/embedded/EmbeddedPartitionDdl.h"
#include "ora/embedded/EmbeddedPhysicalClause.h"

// The short names the partition engine's sources share; each of them compiles on its own.
namespace EmbeddedPartitionNames {
using Token = EmbeddedLexer::Token;
using Kind = EmbeddedLexer::Kind;
using Attributes = EmbeddedPhysicalClause::Attributes;
using Ddl = EmbeddedPartitionDdl;
using Catalog = EmbeddedPartitionCatalog;
using Piece = EmbeddedPartitionDdl::Piece;
using Scheme = EmbeddedPartitionDdl::Scheme;
using Part = EmbeddedPartitionCatalog::Part;
using Object = EmbeddedPartitionCatalog::Object;
using TableRef = EmbeddedPartitionCatalog::TableRef;
using Located = EmbeddedPartitionCatalog::Located;
using IndexRef = EmbeddedPartitionCatalog::IndexRef;

constexpr auto IsWord = &EmbeddedLexer::IsWordAt;
constexpr auto IsPunct = &EmbeddedLexer::IsPunctAt;
} // namespace EmbeddedPartitionNames
