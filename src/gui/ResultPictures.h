#pragma once

#include <QByteArray>
#include <QImage>

// The two pictures the results page shows beside it in the Queries folder: the heading "result.jpg" and the
// background "back2.gif". Both are drawn here.
QImage HeadingPicture();
QImage BackgroundPicture();

// The files' bytes: JPEG and GIF. Empty when the picture could not be encoded.
QByteArray HeadingJpeg();
QByteArray BackgroundGif();

// Writes whichever of the two is missing from the Queries folder below ProgramDir. The folder is never made
// here and a picture that is there is never replaced. True when both are there afterwards.
bool EnsureResultPictures();
