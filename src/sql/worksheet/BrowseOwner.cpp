#include "sql/worksheet/BrowseOwner.h"

#include "sql/worksheet/frmBrowse.h"

BrowseOwner::~BrowseOwner() { frmBrowse::OwnerGone(this); }
