/*
 * Owns a heap array of parameter names, sized at construction and filled in registration order.
 */
#include "Params.h"

Params::Params (int capacity)
    : paramNames (new juce::String[(size_t) capacity])
{
}

Params::~Params()
{
    // delete[] matches the array new in the constructor.
    delete[] paramNames;
}

void Params::registerParam (const juce::String& name)
{
    paramNames[numRegistered] = name;
    ++numRegistered;
}
