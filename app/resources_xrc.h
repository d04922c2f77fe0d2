// The form and the about box, compiled from res/*.xrc by wxrc at build time.
#pragma once

// Registers the compiled templates with wxXmlResource::Get(); its handlers must be installed.
void VellocInitResources();
