// Stands in for the sources of the targets that only carry the shared precompiled headers.
