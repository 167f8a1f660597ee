// Every element of a controller GUI project: the elements of all pages and
// sub-pages of both screens with every element nested inside them (group and
// list children, slider parts, graphic captions), each once.
#pragma once

#include <vector>

class CDeviceProject;
class CElement;

std::vector<CElement*> CollectProjectElements(const CDeviceProject& project);
