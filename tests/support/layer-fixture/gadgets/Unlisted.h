#pragma once
// A folder no layer lists: refused.
