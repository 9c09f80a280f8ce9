-- String building and the string functions: join, convert, copy, change
-- case, measure and search, a million times.
local a, b, c = "item", "_", "x"
local n = 0
for i = 0, 999999 do
  local s = a .. b .. c .. tostring(math.fmod(i, 10))
  local t = string.upper(string.sub(s, 1, 4))
  if t == "ITEM" then n = n + #s + string.find(s, "_", 1, true) end
end
print(n)
