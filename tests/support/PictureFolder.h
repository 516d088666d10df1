#pragma once

#include <QString>

// Where a test's pictures go. With TVK_SCREENSHOTS naming a folder they are kept there for
// a look by eye; otherwise they go to a temporary folder that is removed when the test ends,
// so the test's steps and checks run either way.
class PictureFolder {
public:
    static QString Path();
    // Removes the temporary folder; the test main calls it as each test ends.
    static void Forget();
};
