/*
 * Deletes any old file first, because a JUCE FileOutputStream would otherwise append to it.
 */
#include "PngFile.h"

bool PngFile::write (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}
