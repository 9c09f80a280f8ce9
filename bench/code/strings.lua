local a, b, c = "item", "_", "x"
local n = 0
for i = 0, 999999 do
  local s = a .. b .. c
  if s == "item_x" then n = n + 1 end
end
print(n)
